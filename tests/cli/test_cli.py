"""The gridlp tool from the shell: option mapping, input formats, standard
streams, bad input, output failures and interruption.

Every model the tool writes is compared byte for byte with the file the
classic entry point writes (through gridlp_cli_reference) for the weight
matrix and arguments that the test itself derives from the graph.

Usage: python3 test_cli.py --tool GRIDLP --reference REFERENCE --examples DIR
"""
import argparse
import json
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TOOL = REFERENCE = EXAMPLES = None

# buildLPFiles arguments after the matrix, in call order.
ARGUMENTS = ("cutMode", "tri", "clique", "sym", "star", "five", "fill", "hood")


def arguments(cutMode=0, **switches):
    values = dict.fromkeys(ARGUMENTS, 0)
    values["cutMode"] = cutMode
    values.update(switches)
    return [values[name] for name in ARGUMENTS]


class Graph:
    """Named nodes in a fixed order and undirected weighted edges."""

    def __init__(self, names, edges):
        self.names = list(names)
        self.edges = dict(((u, v), w) for u, v, w in edges)

    def matrix(self):
        index = {name: i for i, name in enumerate(self.names)}
        n = len(self.names)
        m = [0.0] * (n * n)
        for (u, v), w in self.edges.items():
            m[index[u] * n + index[v]] = m[index[v] * n + index[u]] = w
        return m

    def rows(self):
        n = len(self.names)
        m = self.matrix()
        return [m[i * n:(i + 1) * n] for i in range(n)]


# What some Windows editors put before the text.
BOM = "\ufeff"


def number(w):
    return "%g" % w


# Nodes deliberately not in alphabetical order; the 0.4 edge is no edge of
# the model (below 0.5) but must still reach the matrix; a triangle and a
# five-cycle give the cut families something to write.
SAMPLE = Graph(["kiwi", "apple", "fig", "date", "elder", "banana", "cherry"],
               [("kiwi", "apple", 2), ("apple", "fig", 1), ("fig", "kiwi", 1), ("fig", "date", 3),
                ("date", "elder", 1), ("elder", "banana", 0.5), ("banana", "cherry", 1.5),
                ("cherry", "kiwi", 0.4), ("banana", "apple", 1)])



def hub_graph():
    """A centre of degree 7 whose neighbours 1 to 4 carry 4, 4, 3 and 3
    leaves: neighbourhood trees exist, but in mode 0 the family skips
    centres of degree above 6, so modes 0 and 2 write different files."""
    edges = [("0", str(i), 1) for i in range(1, 8)]
    leaf = 8
    for branch, leaves in ((1, 4), (2, 4), (3, 3), (4, 3)):
        for _ in range(leaves):
            edges.append((str(branch), str(leaf), 1))
            leaf += 1
    return Graph([str(i) for i in range(leaf)], edges)


HUB = hub_graph()


def edge_list(graph, with_weights=True):
    lines = ["# sample graph", ""]
    for (u, v), w in graph.edges.items():
        lines.append("%s %s %s" % (u, v, number(w)) if with_weights else "%s %s" % (u, v))
    return "\n".join(lines) + "\n"


def matrix_text(graph, separator=" ", header=False, corner=True, name_column=False, triangle=None):
    """triangle "upper" or "lower" keeps the weights of that triangle only."""
    keep = {None: lambda i, j: True, "upper": lambda i, j: i < j, "lower": lambda i, j: i > j}[triangle]
    lines = []
    if header:
        lines.append(separator.join(([""] if corner and name_column else []) + graph.names))
    for i, (name, row) in enumerate(zip(graph.names, graph.rows())):
        lines.append(separator.join(([name] if name_column else []) +
                                    [number(w if keep(i, j) else 0) for j, w in enumerate(row)]))
    return "\n".join(lines) + "\n"


def dot_text(graph, attribute="weight"):
    body = "".join("  %s;\n" % name for name in graph.names)
    body += "".join('  %s -- %s [%s="%s"];\n' % (u, v, attribute, number(w)) for (u, v), w in graph.edges.items())
    return "graph sample {\n" + body + "}\n"


def graphml_text(graph, attribute="weight", key="d7"):
    nodes = "".join('<node id="%s"/>\n' % name for name in graph.names)
    edges = "".join('<edge source="%s" target="%s"><data key="%s">%s</data></edge>\n' % (u, v, key, number(w))
                    for (u, v), w in graph.edges.items())
    return ('<?xml version="1.0"?>\n<graphml xmlns="http://graphml.graphdrawing.org/xmlns">\n'
            '<key id="%s" for="edge" attr.name="%s" attr.type="double"/>\n'
            '<graph edgedefault="undirected">\n%s%s</graph>\n</graphml>\n' % (key, attribute, nodes, edges))


def light_edge_note(graph):
    """The note on the edges of graph weighing less than 0.5, the first in
    node order; b"" without such edges."""
    index = {name: i for i, name in enumerate(graph.names)}
    light = sorted(tuple(sorted((index[u], index[v]))) + (w,) for (u, v), w in graph.edges.items() if 0 < w < 0.5)
    if not light:
        return b""
    i, j, w = light[0]
    counted = "1 edge weighs less than 0.5 and is no edge" if len(light) == 1 else \
        "%d edges weigh less than 0.5 and are no edges" % len(light)
    return ("gridlp: note: %s of the model (the first: %s - %s, %s)\n" %
            (counted, graph.names[i], graph.names[j], number(w))).encode()


# Files as common tools write them, by hand and cut to a few nodes.
GRAPHML_HEAD = ('<?xml version="1.0" encoding="utf-8"?>\n'
                '<graphml xmlns="http://graphml.graphdrawing.org/xmlns" '
                'xmlns:y="http://www.yworks.com/xml/graphml">\n')

# networkx write_graphml: one "weight" key per value type.
NETWORKX_GRAPHML = GRAPHML_HEAD + (
    '<key id="d1" for="edge" attr.name="weight" attr.type="double" />\n'
    '<key id="d0" for="edge" attr.name="weight" attr.type="long" />\n'
    '<graph edgedefault="undirected">\n'
    '<node id="a" />\n<node id="b" />\n<node id="c" />\n'
    '<edge source="a" target="b"><data key="d0">3</data></edge>\n'
    '<edge source="b" target="c"><data key="d1">1.5</data></edge>\n'
    '<edge source="c" target="a"><data key="d0">2</data></edge>\n'
    '</graph></graphml>\n')

# yEd: names only in the node graphics' <y:NodeLabel>.
YED_GRAPHML = GRAPHML_HEAD + (
    '<key for="node" id="d6" yfiles.type="nodegraphics"/>\n'
    '<key attr.name="weight" attr.type="double" for="edge" id="d9"/>\n'
    '<graph edgedefault="directed" id="G">\n'
    '<node id="n0"><data key="d6"><y:ShapeNode><y:Geometry height="30.0" width="30.0" x="0" y="0"/>\n'
    '  <y:NodeLabel alignment="center" autoSizePolicy="content">Oslo</y:NodeLabel></y:ShapeNode></data></node>\n'
    '<node id="n1"><data key="d6"><y:ShapeNode>\n'
    '  <y:NodeLabel alignment="center">Bergen</y:NodeLabel></y:ShapeNode></data></node>\n'
    '<node id="n2"><data key="d6"><y:ShapeNode><y:NodeLabel/></y:ShapeNode></data></node>\n'
    '<edge id="e0" source="n0" target="n1"><data key="d9">2.0</data></edge>\n'
    '<edge id="e1" source="n1" target="n2"/>\n'
    '</graph></graphml>\n')

# igraph write_graph(format="graphml"): names in a "name" attribute.
IGRAPH_GRAPHML = GRAPHML_HEAD + (
    '<key id="v_name" for="node" attr.name="name" attr.type="string"/>\n'
    '<key id="e_weight" for="edge" attr.name="weight" attr.type="double"/>\n'
    '<graph id="G" edgedefault="undirected">\n'
    '<node id="n0"><data key="v_name">New York</data></node>\n'
    '<node id="n1"><data key="v_name">Boston</data></node>\n'
    '<node id="n2"><data key="v_name">Boston</data></node>\n'
    '<edge source="n0" target="n1"><data key="e_weight">4</data></edge>\n'
    '<edge source="n1" target="n2"><data key="e_weight">1</data></edge>\n'
    '</graph></graphml>\n')

# Gephi: labels, a capitalised "Weight" with a default, and a directed
# graph with an edge both ways.
GEPHI_GRAPHML = GRAPHML_HEAD + (
    '<key attr.name="label" attr.type="string" for="node" id="label"/>\n'
    '<key attr.name="Weight" attr.type="double" for="edge" id="weight"><default>2.5</default></key>\n'
    '<graph edgedefault="directed">\n'
    '<node id="0"><data key="label">Lyon</data></node>\n'
    '<node id="1"><data key="label">Nice</data></node>\n'
    '<node id="2"><data key="label">Metz</data></node>\n'
    '<edge source="0" target="1"><data key="weight">1.0</data></edge>\n'
    '<edge source="1" target="0"><data key="weight">3.0</data></edge>\n'
    '<edge source="1" target="2"></edge>\n'
    '</graph></graphml>\n')

GEPHI_EDGE_CSV = ("Source,Target,Type,Id,Label,timeset,Weight\n"
                  "Lyon,Nice,Undirected,0,,,1.0\n"
                  "Nice,Metz,Undirected,1,,,2.5\n")

# networkx write_edgelist: with its default data=True, and data=["weight"].
NETWORKX_EDGELIST = "0 1 {'weight': 4}\n1 2 {'weight': 1.5, 'color': 'red'}\n2 3 {}\n"
NETWORKX_EDGELIST_WEIGHTS = "0 1 4\n1 2 1.5\n2 3 1\n"

# A state machine: reciprocal edges and a self-loop in a digraph.
STATE_DOT = ('digraph fsm {\n  idle [label="Idle"];\n  idle -> busy [weight=2];\n  busy -> idle [weight=3];\n'
             '  busy -> busy [weight=7];\n  busy -> done;\n}\n')


class ToolTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.dir = self.scratch.name

    def tearDown(self):
        self.scratch.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, text):
        with open(self.path(name), "w", encoding="utf-8") as f:
            f.write(text)
        return self.path(name)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def tool(self, *args, stdin=None, preexec=None):
        return subprocess.run([TOOL] + list(args), input=stdin, capture_output=True, timeout=300,
                              preexec_fn=preexec)

    def reference(self, graph_or_matrix, args, portable=False):
        matrix = graph_or_matrix.matrix() if isinstance(graph_or_matrix, Graph) else graph_or_matrix
        n = int(round(len(matrix) ** 0.5))
        matrix_file = self.write("reference-matrix.txt", "%d\n%s\n" % (n, " ".join(repr(float(w)) for w in matrix)))
        out = self.path("reference.lp")
        done = subprocess.run([REFERENCE, out, matrix_file] + [str(a) for a in args] + (["portable"] if portable else []),
                              capture_output=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        return self.read(out)

    def written(self, *args, stdin=None):
        out = self.path("tool.lp")
        if os.path.exists(out):
            os.unlink(out)
        done = self.tool(*(list(args) + ["-o", out]), stdin=stdin)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        return self.read(out)

    def stats(self, stderr):
        """--stats lines as a dict of name -> value text."""
        fields = {}
        for line in stderr.decode().splitlines():
            match = re.match(r"^(\S+(?: \S+)?)\s{2,}(.*)$", line) or re.match(r"^(\S+)\s+(.*)$", line)
            if match:
                fields[match.group(1)] = match.group(2)
        return fields


class OptionMapping(ToolTest):
    def test_each_option_writes_what_build_lp_files_writes_for_its_arguments(self):
        cases = [
            ([], arguments(0)),
            (["--cuts", "default"], arguments(0)),
            (["--cuts", "all"], arguments(2)),
            (["--cuts", "none"], arguments(4)),
            (["--cuts", "triangles"], arguments(3)),
            (["--symmetry"], arguments(1, sym=1)),
            (["--stars"], arguments(1, star=1)),
            (["--triangles"], arguments(1, tri=1)),
            (["--cliques"], arguments(1, clique=1)),
            (["--five-cycles"], arguments(1, five=1)),
            (["--neighbourhood"], arguments(1, hood=1)),
            (["--stars", "--cliques"], arguments(1, star=1, clique=1)),
            (["--symmetry", "--stars", "--triangles", "--cliques", "--five-cycles", "--neighbourhood"],
             arguments(1, sym=1, star=1, tri=1, clique=1, five=1, hood=1)),
            (["--fill-grid"], arguments(0, fill=1)),
            (["--cuts", "all", "--fill-grid"], arguments(2, fill=1)),
            (["--neighbourhood", "--fill-grid"], arguments(1, hood=1, fill=1)),
        ]
        graphs = [(SAMPLE, self.write("sample.edges", edge_list(SAMPLE))),
                  (HUB, self.write("hub.edges", edge_list(HUB)))]
        for options, args in cases:
            for graph, path in graphs:
                with self.subTest(options=options, nodes=len(graph.names)):
                    self.assertEqual(self.written("write", path, *options), self.reference(graph, args))

    def test_the_portable_dialect_is_passed_on(self):
        path = self.write("sample.edges", edge_list(SAMPLE))
        for options, args in ((["--dialect", "portable"], arguments(0)),
                              (["--dialect", "portable", "--cuts", "all", "--fill-grid"], arguments(2, fill=1)),
                              (["--dialect", "exact", "--stars"], arguments(1, star=1))):
            with self.subTest(options=options):
                portable = "portable" in options
                expected = self.reference(SAMPLE, args, portable=portable)
                self.assertEqual(self.written("write", path, *options), expected)
                self.assertEqual(expected == self.reference(SAMPLE, args), not portable)

    def test_the_mapped_arguments_give_different_files(self):
        # Guards the table above: had two mappings the same files on both
        # graphs, a wrong mapping between them would pass unnoticed.
        mappings = [arguments(0), arguments(2), arguments(3), arguments(4), arguments(0, fill=1)]
        # (mode 1 with the triangle switch alone writes what mode 3 writes)
        mappings += [arguments(1, **{switch: 1}) for switch in ("sym", "star", "clique", "five", "hood")]
        files = {tuple(a): (self.reference(SAMPLE, a), self.reference(HUB, a)) for a in mappings}
        self.assertEqual(len(set(files.values())), len(mappings))


class InputFormats(ToolTest):
    def test_every_format_with_and_without_names_gives_the_same_matrix(self):
        numbered = Graph([str(i) for i in range(len(SAMPLE.names))],
                         [(str(SAMPLE.names.index(u)), str(SAMPLE.names.index(v)), w)
                          for (u, v), w in SAMPLE.edges.items()])
        cases = [
            ("blank-separated matrix", matrix_text(SAMPLE), [], numbered),
            ("tab-separated matrix with a header", matrix_text(SAMPLE, "\t", header=True), [], SAMPLE),
            ("CSV with header and name column", matrix_text(SAMPLE, ",", header=True, name_column=True), [], SAMPLE),
            ("CSV without corner cell", matrix_text(SAMPLE, ",", header=True, corner=False, name_column=True), [],
             SAMPLE),
            ("CSV with name column only", matrix_text(SAMPLE, ",", name_column=True), [], SAMPLE),
            ("upper triangle only", matrix_text(SAMPLE, triangle="upper"), [], numbered),
            ("lower triangle only, CSV", matrix_text(SAMPLE, ",", header=True, name_column=True, triangle="lower"), [],
             SAMPLE),
            ("CRLF line ends", matrix_text(SAMPLE, ",", header=True, name_column=True).replace("\n", "\r\n"), [],
             SAMPLE),
            ("edge list with names", edge_list(SAMPLE), [], SAMPLE),
            ("edge list with numbers as names", edge_list(numbered), [], numbered),
            ("DOT", dot_text(SAMPLE), [], SAMPLE),
            ("DOT, blanks around the weights", dot_text(SAMPLE).replace('="', '=" ').replace('"]', '\t"]'), [], SAMPLE),
            ("DOT after '#' lines", "# layout\n\n# of the sample\n" + dot_text(SAMPLE), [], SAMPLE),
            ("DOT, comments after the graph", dot_text(SAMPLE) + "\n// end\n/* of */\n# file\n", [], SAMPLE),
            ("DOT, other attribute", dot_text(SAMPLE, "traffic"), ["--weight-attr", "traffic"], SAMPLE),
            ("GraphML", graphml_text(SAMPLE), [], SAMPLE),
            ("GraphML, other attribute", graphml_text(SAMPLE, "traffic"), ["--weight-attr", "traffic"], SAMPLE),
            ("GraphML, pretty-printed data", graphml_text(SAMPLE).replace('">', '">\n    ').replace("</data>", "\n  </data>"),
             [], SAMPLE),
            ("forced matrix", matrix_text(SAMPLE), ["--format", "matrix"], numbered),
            ("forced edge list", edge_list(SAMPLE), ["--format", "edges"], SAMPLE),
            ("edge list after a byte order mark", BOM + edge_list(SAMPLE), [], SAMPLE),
            ("CSV header after a byte order mark",
             BOM + matrix_text(SAMPLE, ",", header=True, corner=False, name_column=True), [], SAMPLE),
            ("DOT after a byte order mark", BOM + dot_text(SAMPLE), [], SAMPLE),
            ("GraphML after a byte order mark", BOM + graphml_text(SAMPLE), [], SAMPLE),
            ("forced DOT after a byte order mark", BOM + dot_text(SAMPLE), ["--format", "dot"], SAMPLE),
        ]
        expected = self.reference(SAMPLE, arguments(0))
        self.assertEqual(self.reference(numbered, arguments(0)), expected)
        for label, text, options, graph in cases:
            with self.subTest(label):
                path = self.write("input", text)
                self.assertEqual(self.written("write", path, *options), expected)
                done = self.tool("write", path, "--stats", "--names", "-o", self.path("named.lp"), *options)
                self.assertEqual(done.returncode, 0, done.stderr)
                fields = self.stats(done.stderr)
                self.assertEqual([fields.get("node %d" % i) for i in range(len(graph.names))], graph.names)

    def test_edge_lists_default_the_weight_and_allow_repeats_of_the_same_weight(self):
        unit = Graph(["b", "a", "c", "lonely"], [("b", "a", 1), ("a", "c", 1)])
        text = "b a\n# a comment\n\n  a   c  \nc a 1   # the same edge, the same weight\nlonely\n"
        path = self.write("unit.edges", text)
        self.assertEqual(self.written("write", path), self.reference(unit, arguments(0)))

    def test_a_numeric_square_that_is_not_a_symmetric_matrix_reads_as_an_edge_list(self):
        path = self.write("g.txt", "0 1\n2 0\n")
        graph = Graph(["0", "1", "2"], [("0", "1", 1), ("2", "0", 1)])
        self.assertEqual(self.written("write", path), self.reference(graph, arguments(0)))

    def test_dot_edges_without_the_attribute_weigh_one(self):
        graph = Graph(["x", "y", "z"], [("x", "y", 1), ("y", "z", 2)])
        path = self.write("g.dot", "strict graph { x -- y; y -- z [weight=2]; }\n")
        self.assertEqual(self.written("write", path), self.reference(graph, arguments(0)))
        path = self.write("g.graphml", graphml_text(graph).replace('<data key="d7">1</data>', ""))
        self.assertEqual(self.written("write", path), self.reference(graph, arguments(0)))

    def test_bundled_examples_agree_across_formats(self):
        # Facts of the bundled graphs, known without the tool: nodes, edges.
        facts = {"grid3x3": (9, 12), "village": (9, 12), "tree": (9, 8)}
        for stem, (nodes, edges) in facts.items():
            files = sorted(f for f in os.listdir(EXAMPLES) if f.startswith(stem + "."))
            self.assertGreaterEqual(len(files), 2, stem)
            models = set()
            for name in files:
                with self.subTest(name):
                    done = self.tool("write", os.path.join(EXAMPLES, name), "--stats")
                    self.assertEqual(done.returncode, 0, done.stderr)
                    fields = self.stats(done.stderr)
                    self.assertEqual((int(fields["nNodes"]), int(fields["nEdges"])), (nodes, edges))
                    models.add(done.stdout)
            self.assertEqual(len(models), 1, stem)


class ReadingRules(ToolTest):
    """Each input with the graph it must give (checked through the model file
    and the names), or the error line it must get, and the notes it must
    print."""

    def test_files_of_common_tools_and_edge_cases_read_as_meant(self):
        abc = ["a", "b", "c"]
        cases = [
            # (label, input, options, expected Graph or error fragment, note fragments)
            ("networkx GraphML, weights of two types", NETWORKX_GRAPHML, [],
             Graph(abc, [("a", "b", 3), ("b", "c", 1.5), ("c", "a", 2)]), []),
            ("networkx GraphML, unknown --weight-attr", NETWORKX_GRAPHML, ["--weight-attr", "wieght"],
             ":2:1: no edge has the attribute 'wieght' (found 'weight', 'weight')", []),
            ("yEd GraphML, names from the node labels", YED_GRAPHML, [],
             Graph(["Oslo", "Bergen", "n2"], [("Oslo", "Bergen", 2), ("Bergen", "n2", 1)]), []),
            ("yEd GraphML, ids kept", YED_GRAPHML, ["--name-attr", "id"],
             Graph(["n0", "n1", "n2"], [("n0", "n1", 2), ("n1", "n2", 1)]), []),
            ("igraph GraphML, a name given twice", IGRAPH_GRAPHML, [],
             Graph(["New York", "Boston", "n2"], [("New York", "Boston", 4), ("Boston", "n2", 1)]),
             ["1 node keeps its id as its name, as an earlier node has the same name (the first: 'Boston' of n2)"]),
            ("Gephi GraphML: labels, Weight, default, both ways", GEPHI_GRAPHML, [],
             Graph(["Lyon", "Nice", "Metz"], [("Lyon", "Nice", 4), ("Nice", "Metz", 2.5)]),
             ["the weights come from the edge attribute 'Weight', as no edge has 'weight'",
              "1 pair of nodes was given more than one edge (parallel or both ways); their weights add up "
              "(the first: Nice - Lyon at "]),
            ("Gephi GraphML, --parallel max", GEPHI_GRAPHML, ["--parallel", "max"],
             Graph(["Lyon", "Nice", "Metz"], [("Lyon", "Nice", 3), ("Nice", "Metz", 2.5)]),
             ["the weights come from the edge attribute 'Weight'", "the largest weight counts (the first: Nice - Lyon at "]),
            ("Gephi edge CSV", GEPHI_EDGE_CSV, [],
             Graph(["Lyon", "Nice", "Metz"], [("Lyon", "Nice", 1), ("Nice", "Metz", 2.5)]), []),
            ("Gephi edge CSV, forced edge list", GEPHI_EDGE_CSV, ["--format", "edges"],
             Graph(["Lyon", "Nice", "Metz"], [("Lyon", "Nice", 1), ("Nice", "Metz", 2.5)]), []),
            ("semicolon CSV", "Source;Target;Weight\na;b;2\nb;c;3\n", [],
             Graph(abc, [("a", "b", 2), ("b", "c", 3)]), []),
            ("tab CSV without weights", "source\ttarget\na\tb\nb\tc\n", [],
             Graph(abc, [("a", "b", 1), ("b", "c", 1)]), []),
            ("pandas to_csv with its index", ",source,target,weight\n0,New York,Boston,2\n1,Boston,a,1\n", [],
             Graph(["New York", "Boston", "a"], [("New York", "Boston", 2), ("Boston", "a", 1)]), []),
            ("CSV header without the weight asked for", "source,target\na,b\n", ["--weight-attr", "cost"],
             ":1:1: the header names no column 'cost' for the weight", []),
            ("networkx write_edgelist", NETWORKX_EDGELIST, [],
             Graph(["0", "1", "2", "3"], [("0", "1", 4), ("1", "2", 1.5), ("2", "3", 1)]), []),
            ("networkx write_edgelist, weights only", NETWORKX_EDGELIST_WEIGHTS, [],
             Graph(["0", "1", "2", "3"], [("0", "1", 4), ("1", "2", 1.5), ("2", "3", 1)]), []),
            ("networkx write_edgelist, no weight key", "0 1 {'cost': 4}\n1 2 {'cost': 2}\n", [],
             Graph(["0", "1", "2"], [("0", "1", 1), ("1", "2", 1)]),
             ["no edge has the attribute 'weight' (found 'cost'), so every edge weighs 1"]),
            ("networkx write_edgelist, --weight-attr", "0 1 {'cost': 4}\n1 2 {'cost': 2}\n", ["--weight-attr", "cost"],
             Graph(["0", "1", "2"], [("0", "1", 4), ("1", "2", 2)]), []),
            ("quoted names", '"New York" Boston 2\nBoston "Los Angeles"\n', [],
             Graph(["New York", "Boston", "Los Angeles"], [("New York", "Boston", 2), ("Boston", "Los Angeles", 1)]), []),
            ("tab-separated names with blanks", "New York\tBoston\t2\nBoston\tLos Angeles\n", [],
             Graph(["New York", "Boston", "Los Angeles"], [("New York", "Boston", 2), ("Boston", "Los Angeles", 1)]), []),
            ("matrix with negative entries", "0 -1\n-1 0\n", [],
             ":1:3: expected a weight of 0 or more, found '-1'", []),
            ("edge list self-loop", "a b\nc c 2\nd d\n", [], Graph(["a", "b", "c", "d"], [("a", "b", 1)]),
             ["dropped 2 self-loops: a node has no distance to itself, so such an edge means nothing on the grid "
              "(the first: c - c at "]),
            ("matrix diagonal", "1 1 0 0\n1 0 0 0\n0 0 2 0\n0 0 0 0\n", [],
             Graph(["0", "1", "2", "3"], [("0", "1", 1)]),
             ["dropped 2 self-loops on the diagonal", "(the first: weight 1 at "]),
            ("matrix of a digraph, --parallel sum", ",a,b,c\na,0,1,2\nb,3,0,0\nc,2,0,0\n", ["--parallel", "sum"],
             Graph(abc, [("a", "b", 4), ("a", "c", 4)]),
             ["2 pairs of nodes have weights in both triangles; they add up (the first: entries (1, 2) and (2, 1): 1 + 3)"]),
            ("matrix of a digraph, --parallel max", ",a,b,c\na,0,1,2\nb,3,0,0\nc,2,0,0\n", ["--parallel", "max"],
             Graph(abc, [("a", "b", 3), ("a", "c", 2)]),
             ["1 pair of nodes has different weights in the two triangles; the larger counts (the first: entries "
              "(1, 2) and (2, 1): 1 and 3)"]),
            ("edge list repeat of the same weight", "a b 2\nb c\nb a 2\n", [],
             Graph(abc, [("a", "b", 2), ("b", "c", 1)]),
             ["1 pair of nodes was given the same edge again, counted once (the first: b - a at "]),
            ("edge list, --parallel sum", "a b 1\nb c\nb a 2\n", ["--parallel", "sum"],
             Graph(abc, [("a", "b", 3), ("b", "c", 1)]), ["1 + 2 = 3"]),
            ("DOT digraph: both ways, a self-loop, labels", STATE_DOT, [],
             Graph(["Idle", "busy", "done"], [("Idle", "busy", 5), ("busy", "done", 1)]),
             ["dropped 1 self-loop", "(the first: busy - busy at ", "their weights add up"]),
            ("DOT digraph, --parallel refuse", STATE_DOT, ["--parallel", "refuse"],
             ": edge busy -> idle: edge busy - Idle given again, but ", []),
            ("DOT multigraph", "graph { a -- b [weight=2]; a -- b [weight=3]; b -- c }\n", [],
             Graph(abc, [("a", "b", 5), ("b", "c", 1)]), ["2 + 3 = 5"]),
            ("strict DOT graph merges as DOT does", "strict graph { a -- b [weight=2]; b -- a [weight=5]; b -- c }\n",
             [], Graph(abc, [("a", "b", 5), ("b", "c", 1)]), []),
            ("DOT, unknown --weight-attr", "graph { a -- b [w=2] }\n", ["--weight-attr", "weight"],
             ": no edge has the attribute 'weight' (found 'w')", []),
            ("DOT, attribute in another case", "graph { a -- b [Weight=2]; b -- c }\n", [],
             Graph(abc, [("a", "b", 2), ("b", "c", 1)]), ["the weights come from the edge attribute 'Weight'"]),
            ("similarities below the threshold", "a b 0.2\nb c 0.4\n", [],
             Graph(abc, [("a", "b", 0.2), ("b", "c", 0.4)]),
             ["every weight is below 0.5, so the model has no edge and every layout costs 0; "
              "--scale FACTOR multiplies the weights (--scale 2.5 brings the largest to 1)"]),
            ("similarities scaled", "a b 0.2\nb c 0.4\n", ["--scale", "10"],
             Graph(abc, [("a", "b", 2), ("b", "c", 4)]), []),
        ]
        for label, text, options, expected, notes in cases:
            with self.subTest(label):
                path = self.write("input", text)
                done = self.tool("write", path, "-o", self.path("model.lp"), "--stats", "--names", *options)
                message = done.stderr.decode()
                if isinstance(expected, str):
                    self.assertEqual(done.returncode, 2, message)
                    self.assertIn(path + expected, message)
                    self.assertTrue(message.startswith("gridlp: ") and message.count("\n") == 1, message)
                    self.assertNotIn("matrix", message if "matrix" not in label else "")
                    continue
                self.assertEqual(done.returncode, 0, message)
                self.assertEqual(self.read(self.path("model.lp")), self.reference(expected, arguments(0)))
                fields = self.stats(done.stderr)
                self.assertEqual([fields.get("node %d" % i) for i in range(len(expected.names))], expected.names)
                note_lines = [line for line in message.splitlines() if line.startswith("gridlp: note: ")
                              and "less than 0.5" not in line]
                for fragment in notes:
                    self.assertTrue(any(fragment in line for line in note_lines), (fragment, message))
                # One line per kind, and none where nothing was dropped or merged.
                self.assertLessEqual(len(note_lines), len(notes), message)

    def test_files_networkx_itself_writes_read_as_networkx_holds_them(self):
        # Debian's networkx (python3-networkx) writes the files; the expected
        # graphs are what the script put in.
        script = """
import sys
import networkx as nx
out = sys.argv[1]
g = nx.Graph()
g.add_edge("Oslo", "Bergen", weight=3)
g.add_edge("Oslo", "Trondheim", weight=2)
g.add_edge("Oslo", "Stavanger", weight=1)
g.add_edge("Bergen", "Trondheim", weight=1.5)
nx.write_graphml(g, out + "/g.graphml")
nx.write_edgelist(g, out + "/g.edgelist")
nx.write_edgelist(g, out + "/g.weights", data=["weight"])
nx.write_graphml(nx.convert_node_labels_to_integers(g, label_attribute="name"), out + "/numbered.graphml")
d = nx.DiGraph()
d.add_edge("a", "b", weight=2)
d.add_edge("b", "a", weight=3)
d.add_edge("b", "b", weight=1)
d.add_edge("b", "c", weight=1)
nx.write_graphml(d, out + "/d.graphml")
"""
        made = subprocess.run(["/usr/bin/python3", "-c", script, self.dir], capture_output=True, timeout=120)
        if made.returncode != 0 and b"No module named 'networkx'" in made.stderr:
            self.skipTest("Debian's python3-networkx is not installed")
        self.assertEqual(made.returncode, 0, made.stderr)
        cities = Graph(["Oslo", "Bergen", "Trondheim", "Stavanger"],
                       [("Oslo", "Bergen", 3), ("Oslo", "Trondheim", 2), ("Oslo", "Stavanger", 1),
                        ("Bergen", "Trondheim", 1.5)])
        cases = [("g.graphml", cities, 0), ("g.edgelist", cities, 0), ("g.weights", cities, 0),
                 ("numbered.graphml", cities, 0),
                 ("d.graphml", Graph(["a", "b", "c"], [("a", "b", 5), ("b", "c", 1)]), 2)]
        for name, graph, notes in cases:
            with self.subTest(name):
                done = self.tool("write", self.path(name), "-o", self.path("model.lp"), "--stats", "--names")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(self.read(self.path("model.lp")), self.reference(graph, arguments(0)))
                fields = self.stats(done.stderr)
                self.assertEqual([fields.get("node %d" % i) for i in range(len(graph.names))], graph.names)
                self.assertEqual(done.stderr.decode().count("gridlp: note: "), notes, done.stderr)

    def test_the_rules_are_stated_in_the_help(self):
        done = self.tool("write", "--help")
        self.assertEqual(done.returncode, 0)
        text = " ".join(done.stdout.decode().split())
        for fragment in ("--parallel", "sum in DOT and GraphML", "--scale", "--name-attr"):
            self.assertIn(fragment, text)


class StandardStreams(ToolTest):
    def test_dash_reads_standard_input_and_writes_standard_output(self):
        expected = self.reference(SAMPLE, arguments(2))
        text = edge_list(SAMPLE).encode()
        for args in (["write", "-", "--cuts", "all"], ["write", "-", "--cuts", "all", "-o", "-"]):
            with self.subTest(args=args):
                done = self.tool(*args, stdin=text)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout, expected)
                self.assertEqual(done.stderr, light_edge_note(SAMPLE))

    def test_edges_lighter_than_half_are_noted_once(self):
        # The model makes edges of weights of 0.5 or more only.
        cases = [
            ("a b 0.3\nb c 0.5\n", Graph("abc", [("a", "b", 0.3), ("b", "c", 0.5)])),
            ("a b 1\nb c 0.25\nc d 0.125\n", Graph("abcd", [("a", "b", 1), ("b", "c", 0.25), ("c", "d", 0.125)])),
            ("a b 0.5\nb c 0\n", Graph("abc", [("a", "b", 0.5)])),
        ]
        for text, graph in cases:
            with self.subTest(text):
                note = light_edge_note(graph)
                done = self.tool("write", "-", "-o", self.path("model.lp"), stdin=text.encode())
                self.assertEqual((done.returncode, done.stderr), (0, note))
                self.assertEqual(self.read(self.path("model.lp")), self.reference(graph, arguments(0)))
                # The graph input step of every command gives it.
                done = self.tool("layout", self.write("g.edges", text), self.path("missing.sol"))
                self.assertTrue(done.stderr.startswith(note + b"gridlp: "), done.stderr)

    def test_stats_of_the_five_node_example(self):
        # Five nodes, five unit edges, mode 0: 4 x 4 grid, density 0.5,
        # 5 + 16 placement rows and 40 distance rows.
        path = self.write("cycle.edges", "0 1\n1 2\n2 3\n3 4\n4 0\n")
        out = self.path("cycle.lp")
        done = self.tool("write", path, "-o", out, "--stats")
        self.assertEqual(done.returncode, 0, done.stderr)
        fields = self.stats(done.stderr)
        self.assertEqual((fields["nNodes"], fields["nEdges"], fields["iMax"], fields["edgeDensity"]),
                         ("5", "5", "4", "0.5"))
        self.assertEqual((fields["rows placement"], fields["rows distance"]), ("21", "40"))
        self.assertEqual(int(fields["bytes"]), os.path.getsize(out))
        self.assertNotIn("node 0", fields)


class BadInput(ToolTest):
    def test_bad_inputs_are_refused_with_position_and_reason(self):
        big_row = " ".join(["0"] * 200000) + "\n"
        cases = [
            ("ragged matrix", "0 1 0 1\n1 0 1\n0 1 0 1\n1 0 1 0\n", [], ":2:6: row has 3 entries, expected 4"),
            ("non-square matrix", "0,1,1,1\n1,0,1,1\n", [], ":2:1: the matrix has 4 columns but 2 rows"),
            ("not a number", "0 1 0 1\n1 0 x1 1\n0 1 0 1\n1 1 1 0\n", [], ":2:5: expected a number, found 'x1'"),
            ("empty CSV entry", "0,1,,1\n1,0,1,1\n0,1,0,1\n1,1,1,0\n", [], ":1:5: expected a number, found an empty"),
            ("asymmetric matrix", ",a,b,c,d\na,0,1,1,0\nb,1,0,0,0\nc,2,0,0,0\nd,0,0,0,0\n", [],
             ":4:3: entry (3, 1) is 2 but entry (1, 3) is 1; expected a symmetric matrix (or one triangle only)"),
            # Three columns could be an edge list too, but not one that reads.
            ("asymmetric 3 x 3 matrix", "0 5 0\n3 0 0\n0 0 0\n", [],
             ":2:1: entry (2, 1) is 3 but entry (1, 2) is 5; expected a symmetric matrix (or one triangle only)"),
            ("row names out of order", ",a,b,c,d\nb,0,1,0,0\na,1,0,0,0\nc,0,0,0,0\nd,0,0,0,0\n", [],
             ":2:1: row name 'b' does not match column name 'a'"),
            ("name given twice", "a b a c\n0 1 0 0\n1 0 0 0\n0 0 0 0\n0 0 0 0\n", [], ":1:5: node name 'a' given twice"),
            ("negative weight", "a b 1\nb c -2\n", [], ":2:5: expected a weight of 0 or more, found '-2'"),
            ("NaN weight", "a b\nb c nan\n", [], ":2:5: expected a weight of 0 or more, found 'nan' (not a number)"),
            ("weight word", "a b heavy\n", ["--format", "edges"], ":1:5: expected a number as the weight"),
            ("weight word after a byte order mark", BOM + "a b heavy\n", ["--format", "edges"],
             ":1:5: expected a number as the weight, found 'heavy'"),
            ("edge twice, two weights", "a b 1\nb c 1\nb a 2\n", [],
             ":3:1: edge b - a given again with weight 2, but"),
            ("fourth field", "a b\nc d 1 2\n", [], ":2:7: expected 'u v [weight]', found a fourth field '2'"),
            ("fourth field on the first line", "a b 1 2\nc d\n", [], ":1:7: expected 'u v [weight]', found a fourth field '2'"),
            ("empty input", "", [], ":1:1: expected an edge 'u v [weight]', found an empty input"),
            ("comments only", "# nothing\n\n", [], ":1:1: expected an edge 'u v [weight]', found only blank"),
            ("empty matrix", "", ["--format", "matrix"], ":1:1: expected a weight matrix, found an empty input"),
            ("too large", big_row, [], ":1:1: a graph of 200000 nodes needs"),
            ("DOT syntax", "graph {\n a -- b\n c -- ; }\n", [], ":3:1: syntax error in line 3"),
            # cgraph's parser runs out of stack, and still returns the node b.
            ("DOT nested too deep", "graph { b;\n" + "{" * 4000 + "a" + "}" * 4000 + " }\n", [],
             ":2:1: memory exhausted in line 2"),
            ("DOT, two graphs", "graph A { a -- b }\ngraph B { c -- d }\n", [], ": holds more than one graph; expected one"),
            ("DOT, text after the graph", "graph { a -- b }\ngarbage here ;;; {\n", [],
             ":2:1: syntax error in line 2 near 'garbage'"),
            ("DOT, brace after the graph", "graph { a -- b } }\n", [], ":1:1: syntax error in line 1 near '}'"),
            # "# N" makes cgraph count lines from N: its line is no line of this
            # file, so the message names the file alone and keeps cgraph's line.
            ("DOT after a line directive", "# 4444\ngraph { a -- }\n", ["--format", "dot"],
             ": syntax error in line 4444"),
            ("DOT after a comment line", "#comment\ngraph {\n a -- ; }\n", ["--format", "dot"],
             ":3:1: syntax error in line 3"),
            ("DOT weight", 'graph { a -- b [weight="heavy"]; }\n', [], ": edge a -- b: expected a number as weight, found 'heavy'"),
            ("GraphML not XML", '<graphml>\n<graph><node id="a">\n</graph>\n', [], ":3:3: expected well-formed"),
            ("GraphML unknown node", '<graphml><graph><node id="a"/>\n<edge source="a" target="q"/></graph>'
             '</graphml>\n', [], ":2:1: expected an edge between declared nodes, found unknown node 'q'"),
            ("GraphML, two graphs", '<graphml><graph><node id="a"/></graph>\n<graph/></graphml>\n', [],
             ":2:1: a second <graph> in <graphml>; expected one graph"),
            ("GraphML hyperedge", '<graphml><graph><node id="a"/><node id="b"/>\n  <hyperedge><endpoint node="a"/>'
             '<endpoint node="b"/></hyperedge></graph></graphml>\n', [],
             ":2:3: hyperedges are not supported; expected edges between two nodes"),
            ("GraphML nested graph", '<graphml><graph><node id="a">\n <graph><node id="x"/></graph></node></graph>'
             '</graphml>\n', [], ":2:2: a <graph> inside <node> (a nested graph) is not supported"),
            ("GraphML undeclared key", '<graphml><graph><node id="a"/><node id="b"/>\n<edge source="a" target="b">'
             '<data key="weight">1e3</data></edge></graph></graphml>\n', [],
             ':2:29: <data key="weight"> refers to no declared <key>'),
            ("GraphML with a DOCTYPE", '<?xml version="1.0"?>\n<!DOCTYPE graphml [ <!ENTITY c "city"> ]>\n'
             '<graphml><graph><node id="&c;"/><node id="b"/><edge source="&c;" target="b"/></graph></graphml>\n',
             [], ":2:1: a DOCTYPE declaration is not read"),
            ("GraphML negative", '<graphml><key id="w" for="edge" attr.name="weight"/><graph><node id="a"/>'
             '<node id="b"/>\n  <edge source="a" target="b"><data key="w">-1</data></edge></graph></graphml>\n', [],
             ":2:31: expected a weight of 0 or more, found '-1'"),
        ]
        out = self.path("out.lp")
        for label, text, options, fragment in cases:
            with self.subTest(label):
                path = self.write("bad-input", text)
                self.write("out.lp", "earlier\n")
                done = self.tool("write", path, "-o", out, *options)
                message = done.stderr.decode()
                self.assertEqual(done.returncode, 2, message)
                self.assertIn(path + fragment, message)
                self.assertTrue(message.startswith("gridlp: ") and message.count("\n") == 1, message)
                self.assertEqual(self.read(out), b"earlier\n")
                self.assertEqual(sorted(os.listdir(self.dir)), ["bad-input", "out.lp"])

    def test_a_missing_input_names_the_reason(self):
        done = self.tool("write", self.path("missing.edges"))
        self.assertEqual(done.returncode, 2)
        self.assertIn("missing.edges: cannot read: No such file or directory", done.stderr.decode())

    def test_standard_input_is_named_in_messages(self):
        done = self.tool("write", "-", stdin=b"a b 1\nb a 2\n")
        self.assertEqual(done.returncode, 2)
        self.assertIn("<stdin>:2:1: edge b - a given again with weight 2", done.stderr.decode())
        self.assertEqual(done.stdout, b"")

    def test_a_graph_beyond_an_address_space_limit_is_refused_before_allocating(self):
        # 6000 nodes in a 6000-line edge list: the matrices alone need more
        # than the 256 MiB the child may map.
        path = self.write("path.edges", "".join("%d %d\n" % (i, i + 1) for i in range(5999)))

        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (256 << 20, resource.RLIM_INFINITY))

        if os.environ.get("GRIDLP_SANITIZED"):
            self.skipTest("the sanitizer's shadow memory does not fit an address space limit")
        done = self.tool("write", path, "-o", self.path("x.lp"), preexec=limit)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn(":5999:1: a graph of 6000 nodes needs", done.stderr.decode())
        self.assertIn("256.0 MiB of memory available", done.stderr.decode())


    def test_input_larger_than_memory_is_refused_and_a_200_mb_line_reads_within_three_times_its_size(self):
        if os.environ.get("GRIDLP_SANITIZED"):
            self.skipTest("the sanitizer's shadow memory does not fit an address space limit")

        def limit(size):
            return lambda: resource.setrlimit(resource.RLIMIT_AS, (size, resource.RLIM_INFINITY))

        # An endless input under a 512 MiB address space: refused, not run out of.
        done = self.tool("write", "/dev/zero", "-o", os.devnull, preexec=limit(512 << 20))
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn("/dev/zero: the input is larger than ", done.stderr.decode())
        # One node with a 200 MB name reads within 3 x its size of address space.
        size = 200 * 1000 * 1000
        path = self.path("long.txt")
        with open(path, "wb") as f:
            f.write(b"a" * size + b"\n")
        done = self.tool("write", path, "-o", os.devnull, preexec=limit(3 * size))
        self.assertEqual(done.returncode, 0, done.stderr[:300])


class FilesFromOtherTools(ToolTest):
    """Files as other graph tools write them, each read as the graph it holds
    (the model compared with the reference for that graph) or refused by
    what it is, never misread."""

    FRUIT = Graph(["a", "b", "c", "d & e"], [("a", "b", 5), ("b", "c", 1), ("c", "a", 1)])
    XY = Graph(["x", "y", "z"], [("x", "y", 2.5), ("y", "z", 1)])

    # networkx's write_gml of a DiGraph: a -> b 2 and b -> a 3 are one edge of
    # 5; c -> a has no weight; the fourth label holds an entity.
    NETWORKX_GML = (
        "graph [\n  directed 1\n"
        '  node [\n    id 0\n    label "a"\n  ]\n  node [\n    id 1\n    label "b"\n  ]\n'
        '  node [\n    id 2\n    label "c"\n  ]\n  node [\n    id 3\n    label "d &#38; e"\n  ]\n'
        "  edge [\n    source 0\n    target 1\n    weight 2\n  ]\n"
        "  edge [\n    source 1\n    target 0\n    weight 3\n  ]\n"
        "  edge [\n    source 1\n    target 2\n    weight 1\n  ]\n"
        "  edge [\n    source 2\n    target 0\n  ]\n]\n")
    # igraph's write_graph(format="gml"): a Creator line, names in "name",
    # Cytoscape-like nested graphics, a comment.
    IGRAPH_GML = (
        'Creator "igraph version 0.10.4 Mon Dec 25 2026"\nVersion 1\n# written by igraph\ngraph\n[\n  directed 0\n'
        '  node\n  [\n    id 0\n    name "x"\n    graphics [ x 1.5 y 2 fill "#ff0000" ]\n  ]\n'
        '  node\n  [\n    id 1\n    name "y"\n  ]\n  node\n  [\n    id 2\n    name "z"\n  ]\n'
        "  edge\n  [\n    source 0\n    target 1\n    weight 2.5\n  ]\n"
        "  edge\n  [\n    source 1\n    target 2\n  ]\n]\n")
    GEXF = (
        '<?xml version="1.0" encoding="UTF-8"?>\n<gexf xmlns="http://gexf.net/1.3" version="1.3">\n'
        '  <graph mode="static" defaultedgetype="directed">\n    <nodes>\n'
        '      <node id="n0" label="a"/>\n      <node id="n1" label="b"/>\n      <node id="n2" label="c"/>\n'
        '      <node id="n3" label="d &amp; e"/>\n    </nodes>\n    <edges>\n'
        '      <edge id="0" source="n0" target="n1" weight="2"/>\n      <edge id="1" source="n1" target="n0" weight="3"/>\n'
        '      <edge id="2" source="n1" target="n2" weight="1.0"/>\n      <edge id="3" source="n2" target="n0"/>\n'
        "    </edges>\n  </graph>\n</gexf>\n")
    PAJEK = ('*Network fruit\n*Vertices 4\n1 "a" 0.1 0.2 0.5\n2 "b"\n3 c\n4 "d & e"\n'
             "*Arcs\n1 2 2 c Blue\n2 1 3\n% a comment\n*Edgeslist\n2 3\n3 1\n")

    def test_each_file_is_read_as_its_graph_or_refused_by_name(self):
        fruit, xy = self.FRUIT, self.XY
        cases = [
            # label, file name, content, options, graph
            ("networkx GML", "g.gml", self.NETWORKX_GML, [], fruit),
            ("networkx GML without the extension", "g.txt", self.NETWORKX_GML, [], fruit),
            ("igraph GML", "g.gml", self.IGRAPH_GML, [], xy),
            ("GML by --format", "g.txt", self.IGRAPH_GML, ["--format", "gml"], xy),
            ("igraph's write.csv from R", "g.csv",
             '"","from","to","weight"\n"1","x","y",2.5\n"2","y","z",1\n', [], xy),
            ("from,to table, other columns ignored", "g.csv",
             "From,To,colour,Weight\nx,y,red,2.5\ny,z,blue,1\n", [], xy),
            ("comma lines", "g.txt", "x,y,2.5\ny,z\n", [], xy),
            ("comma lines with --format edges", "g.txt", "x,y,2.5\ny,z,1\n", ["--format", "edges"], xy),
            ("blank lines with --format edges, a comma in a name", "g.txt", "x,1 y\ny z\n", ["--format", "edges"],
             Graph(["x,1", "y", "z"], [("x,1", "y", 1), ("y", "z", 1)])),
            ("GEXF", "g.gexf", self.GEXF, [], fruit),
            ("GEXF on standard input", "-", self.GEXF, [], fruit),
            ("Pajek", "g.net", self.PAJEK, [], fruit),
            ("Pajek on standard input", "-", self.PAJEK, [], fruit),
        ]
        for label, name, text, options, graph in cases:
            with self.subTest(label):
                expected = self.reference(graph, arguments(0))
                if name == "-":
                    self.assertEqual(self.written("write", "-", *options, stdin=text.encode()), expected)
                    continue
                path = self.write(name, text)
                self.assertEqual(self.written("write", path, *options), expected)
                done = self.tool("write", path, "--stats", "--names", "-o", self.path("named.lp"), *options)
                fields = self.stats(done.stderr)
                self.assertEqual([fields.get("node %d" % i) for i in range(len(graph.names))], graph.names)

    def test_what_is_no_graph_of_a_format_read_is_refused_plainly(self):
        random_bytes = bytes((i * 151 + 7) % 256 for i in range(600))
        cases = [
            # label, file name, content, message
            ("random bytes", "x.bin", random_bytes, "x.bin: not a text file (byte 0x07 at offset 0)"),
            ("a NUL after text", "x.txt", b"a b 1\nb c 2\nc\x00d\n", "x.txt: not a text file (byte 0x00 at offset 13)"),
            ("a PNG image", "x.png", b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR" + bytes(40),
             "x.png: not a text file (byte 0x89 at offset 0)"),
            ("Pajek matrix", "x.net", b"*Vertices 2\n*Matrix\n0 1\n1 0\n",
             "x.net:2:1: Pajek's *Matrix is not read"),
            ("GML without a graph", "x.gml", b'Creator "me"\nVersion 1\n', "x.gml:1:1: expected GML's 'graph [ ... ]'"),
            ("GML edge to an unknown node", "x.gml", b"graph [ node [ id 0 ] edge [ source 0 target 7 ] ]\n",
             "x.gml:1:46: expected an edge between declared nodes, found unknown node 7"),
            # A stray control byte is a name's, and shown escaped.
            ("a control byte quoted in a message", "x.txt", b"c d 1\n" * 10 + b"x\x01y b 1\nb x\x01y 2\n",
             "edge b - x\\x01y given again with weight 2"),
        ]
        for label, name, content, message in cases:
            with self.subTest(label):
                path = self.path(name)
                with open(path, "wb") as f:
                    f.write(content)
                done = self.tool("write", path, "-o", self.path("x.lp"))
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr.decode("ascii"))  # no raw byte of the input
                self.assertFalse(os.path.exists(self.path("x.lp")))


class SolverFailures(ToolTest):
    """Stand-in solvers on PATH, for what the real ones were seen to do."""

    def fake_solver(self, program, script):
        directory = self.path("bin")
        os.makedirs(directory, exist_ok=True)
        with open(os.path.join(directory, program), "w") as f:
            f.write("#!/bin/sh\n" + script)
        os.chmod(os.path.join(directory, program), 0o755)
        return dict(os.environ, PATH=directory + os.pathsep + os.environ["PATH"])

    def solve(self, solver, environment, *options):
        graph = self.write("g.txt", "a b 2\nb c 1\nc d 3\nd a 1\na c 1\n")
        return subprocess.run([TOOL, "solve", graph, "--solver", solver, "--no-search"] + list(options),
                              capture_output=True, timeout=120, env=environment)

    def test_a_crashed_solver_is_named_as_crashed_with_the_end_of_its_log(self):
        environment = self.fake_solver("cbc", 'i=1; while [ $i -le 30 ]; do echo "cbc line $i"; i=$((i+1)); done\n'
                                              "kill -SEGV $$\n")
        done = self.solve("cbc", environment)
        stderr = done.stderr.decode()
        self.assertEqual(done.returncode, 4, stderr)
        self.assertIn("CBC crashed (signal 11, a segmentation fault) and wrote no solution", stderr)
        shown_again = stderr[stderr.index("the last lines of CBC's log:"):]
        self.assertIn("  | cbc line 30\n", shown_again)
        self.assertIn("  | cbc line 11\n", shown_again)
        self.assertNotIn("cbc line 10\n", shown_again)

    def test_a_crash_before_any_output_says_the_solver_printed_nothing(self):
        done = self.solve("cbc", self.fake_solver("cbc", "kill -SEGV $$\n"))
        self.assertIn("CBC crashed (signal 11, a segmentation fault) and wrote no solution (it printed nothing)",
                      done.stderr.decode())

    def test_a_solver_stopped_at_the_time_limit_says_so(self):
        # glpsol dies of the SIGINT that stops it when it overruns its limit.
        done = self.solve("glpk", self.fake_solver("glpsol", "exec sleep 60\n"), "--time-limit", "1")
        stderr = done.stderr.decode()
        self.assertIn("GLPK stopped at the time limit and wrote no solution", stderr)
        self.assertNotIn("status 130", stderr)


class Usage(ToolTest):
    def test_usage_errors_exit_2_with_a_usage_line(self):
        graph = self.write("g.edges", "a b\n")
        cases = [
            ([], "A subcommand is required"),
            (["write"], "GRAPH is required"),
            (["write", graph, "--cuts", "some"], "--cuts"),
            (["write", graph, "--cuts", "all", "--stars"], "excludes"),
            (["write", graph, "--names"], "requires --stats"),
            (["write", graph, "--format", "xls"], "--format"),
            (["write", graph, "--dialect", "fancy"], "--dialect"),
            (["write", graph, "--frobnicate"], "--frobnicate"),
            (["draw", graph], "unknown command 'draw'"),
        ]
        for args, fragment in cases:
            with self.subTest(args=args):
                done = self.tool(*args)
                message = done.stderr.decode()
                self.assertEqual(done.returncode, 2, message)
                self.assertIn(fragment, message)
                self.assertIn("Usage: gridlp", message)
                self.assertEqual(done.stdout, b"")

    def test_help_and_version(self):
        done = self.tool("--help")
        self.assertEqual(done.returncode, 0)
        self.assertIn("Usage: gridlp [OPTIONS] SUBCOMMAND", done.stdout.decode())
        self.assertIn("write", done.stdout.decode())
        done = self.tool("write", "--help")
        self.assertEqual(done.returncode, 0)
        for option in ("-o,--output", "--cuts", "--symmetry", "--stars", "--triangles", "--cliques", "--five-cycles",
                       "--neighbourhood", "--fill-grid", "--format", "--weight-attr", "--stats", "--dialect"):
            self.assertIn(option, done.stdout.decode())
        done = self.tool("--version")
        self.assertEqual(done.returncode, 0)
        self.assertRegex(done.stdout.decode(), r"^gridlp \d+\.\d+\.\d+\n$")


class ExactSolver(ToolTest):
    def test_exact_solver_proves_small_graphs(self):
        # Costs by hand: a 5-cycle needs one edge of length 2 on the bipartite
        # grid (6); K4 puts its four nodes on a 2 x 2 square at best (4 sides
        # of 1, 2 diagonals of 2: 8); a 3 x 3 grid graph lays out as itself
        # with its 12 edges of length 1, whatever its nodes are called.
        cycle = "".join(f"c{v} c{(v + 1) % 5}\n" for v in range(5))
        k4 = "".join(f"k{a} k{b}\n" for a in range(4) for b in range(a + 1, 4))
        label = [4, 7, 1, 8, 0, 5, 3, 6, 2]
        grid = "".join(f"g{label[r * 3 + c]} g{label[r * 3 + c + 1]}\n" for r in range(3) for c in range(2))
        grid += "".join(f"g{label[r * 3 + c]} g{label[(r + 1) * 3 + c]}\n" for r in range(2) for c in range(3))
        for name, text, cost in [("cycle", cycle, 6), ("k4", k4, 8), ("grid", grid, 12)]:
            with self.subTest(graph=name):
                json_path = self.path(name + ".json")
                done = self.tool("solve", self.write(name + ".edges", text), "--solver", "exact", "--json", json_path)
                out = done.stdout.decode()
                self.assertEqual(done.returncode, 0, done.stderr.decode())
                self.assertIn(f"cost: {cost}\n", out)
                self.assertIn("status: optimal (exact search: proven optimal)", out)
                with open(json_path) as file:
                    answer = json.load(file)
                self.assertEqual(answer["cost"], cost)
                self.assertTrue(answer["optimal"])
                self.assertEqual(answer["boundMethod"], "exact search")


class OutputFailures(ToolTest):
    def test_output_failures_exit_1_with_the_reason_and_keep_earlier_output(self):
        graph = self.write("g.edges", "".join("%d %d\n" % (i, i + 1) for i in range(39)))
        kept = self.write("kept.lp", "earlier\n")

        def small_files():
            resource.setrlimit(resource.RLIMIT_FSIZE, (8192, resource.RLIM_INFINITY))

        cases = [
            ("missing directory", ["-o", self.path("nowhere/m.lp")], None, "No such file or directory"),
            ("a directory", ["-o", self.dir], None, "Is a directory"),
            ("file size limit", ["-o", kept], small_files, "File too large"),
        ]
        for label, args, preexec, reason in cases:
            with self.subTest(label):
                done = self.tool("write", graph, *args, preexec=preexec)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(reason, done.stderr.decode())
                self.assertEqual(self.read(kept), b"earlier\n")
                self.assertEqual(sorted(os.listdir(self.dir)), ["g.edges", "kept.lp"])

    def test_a_full_standard_output_is_reported(self):
        graph = self.write("g.edges", "a b\nb c\n")
        with open("/dev/full", "wb") as full:
            done = subprocess.run([TOOL, "write", graph], stdout=full, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(done.returncode, 1)
        self.assertIn("No space left on device", done.stderr.decode())

    def test_a_reader_that_stops_early_ends_the_write_quietly(self):
        # `gridlp write g - | head`: the reader leaves; no message, no success.
        graph = self.write("ring.edges", "".join("n%d n%d\n" % (i, (i + 1) % 40) for i in range(40)))
        process = subprocess.Popen([TOOL, "write", graph], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        first = process.stdout.readline()
        process.stdout.close()
        _, errors = process.communicate(timeout=60)
        self.assertEqual(first, b"Minimize\n")
        self.assertEqual(process.returncode, 1)
        self.assertEqual(errors, b"")


class OutputPaths(ToolTest):
    def test_an_output_that_leads_to_an_input_or_another_output_is_refused_before_any_work(self):
        village = self.read(os.path.join(EXAMPLES, "village.edges"))
        graph = self.path("g.edges")
        link = self.path("link.json")      # dangling: leads to target.json, not there yet
        graph_link = self.path("graph-link.edges")
        os.symlink("target.json", link)
        os.symlink("g.edges", graph_link)
        none = ["--solver", "none"]
        cases = [
            (["solve", graph] + none + ["--json", graph], "GRAPH and --json"),
            (["solve", graph] + none + ["--svg", graph], "GRAPH and --svg"),
            (["solve", graph] + none + ["--dot", graph], "GRAPH and --dot"),
            (["solve", graph, "--save-solution", graph], "GRAPH and --save-solution"),
            (["solve", graph_link] + none + ["--dot", graph], "GRAPH and --dot"),
            (["write", graph, "-o", graph], "GRAPH and -o"),
            (["write", graph, "-o", graph_link], "GRAPH and -o"),
            (["solve", graph] + none + ["--dot", link, "--json", self.path("target.json")], "--dot and --json"),
            (["layout", graph, graph, "--json", graph], "GRAPH and --json"),
        ]
        for args, options in cases:
            with self.subTest(args=args[2:]):
                with open(graph, "wb") as f:
                    f.write(village)
                done = self.tool(*args)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(options, done.stderr.decode())
                self.assertEqual(done.stdout, b"")
                self.assertEqual(self.read(graph), village)
                self.assertEqual(sorted(os.listdir(self.dir)), ["g.edges", "graph-link.edges", "link.json"])

    def test_an_output_the_writer_cannot_open_is_refused_before_the_search(self):
        graph = os.path.join(EXAMPLES, "village.edges")
        done = self.tool("solve", graph, "--solver", "none", "--json", "/proc/version")
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("cannot write /proc/version (--json): ", done.stderr.decode())
        self.assertNotIn("search", done.stderr.decode())
        self.assertEqual(done.stdout, b"")


class NameEscaping(ToolTest):
    def test_control_bytes_and_invalid_utf8_of_names_are_escaped_in_the_grid_and_the_dot_file(self):
        # Names q"b, x<SOH>y<0xFF>z and p<newline>q.
        graph = self.path("names.dot")
        with open(graph, "wb") as f:
            f.write(b'graph g { "q\\"b" -- "x\x01y\xffz"; "p\nq" -- "q\\"b" }\n')
        out = self.path("names.layout.dot")
        done = self.tool("solve", graph, "--solver", "none", "--dot", out)
        self.assertEqual(done.returncode, 0, done.stderr)
        grid = done.stdout.decode("utf-8", "replace").splitlines()
        # A 3 x 3 grid, one line a row, then the cost.
        self.assertTrue(grid[3].startswith("cost: "), grid)
        self.assertIn("p\\nq", "\n".join(grid[:3]))
        self.assertIn("x\\x01y", "\n".join(grid[:3]))
        text = self.read(out).decode("utf-8")  # valid UTF-8, or this raises
        self.assertFalse(any(ord(c) < 0x20 and c != "\n" for c in text), text)
        labels = re.findall(r'label="((?:[^"\\]|\\.)*)", pos', text)
        self.assertEqual(sorted(labels), sorted(['q\\"b', "x\ufffdy\ufffdz", "p\\nq"]))
        drawn = subprocess.run(["neato", "-n2", "-Tsvg", out], capture_output=True, timeout=60)
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        self.assertEqual(drawn.stderr, b"")


class StandardOutputFailures(ToolTest):
    def test_an_answer_lost_on_standard_output_is_an_output_failure(self):
        graph = os.path.join(EXAMPLES, "village.dot")
        solution = self.path("solution.txt")
        saved = self.tool("solve", graph, "--save-solution", solution)
        self.assertEqual(saved.returncode, 0, saved.stderr)
        cases = [
            ("solve into /dev/full", ["solve", graph, "--solver", "none"], "full", "No space left on device"),
            ("solve with HiGHS into /dev/full", ["solve", graph], "full", "No space left on device"),
            ("JSON into /dev/full", ["solve", graph, "--solver", "none", "--json", "-"], "full",
             "No space left on device"),
            ("layout into /dev/full", ["layout", graph, solution], "full", "No space left on device"),
            ("solve into a closed pipe", ["solve", graph, "--solver", "none"], "pipe", "Broken pipe"),
        ]
        for label, args, into, reason in cases:
            with self.subTest(label):
                if into == "full":
                    with open("/dev/full", "wb") as full:
                        done = subprocess.run([TOOL] + args, stdout=full, stderr=subprocess.PIPE, timeout=120)
                else:
                    reader, writer = os.pipe()
                    os.close(reader)
                    done = subprocess.run([TOOL] + args, stdout=writer, stderr=subprocess.PIPE, timeout=120)
                    os.close(writer)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn("gridlp: cannot write ", done.stderr.decode())
                self.assertIn("standard output: " + reason + "\n", done.stderr.decode())


class Interruption(ToolTest):
    def test_a_signal_during_the_write_removes_the_temporary_file_and_keeps_the_old_one(self):
        # 200 nodes, base model: about a gigabyte, written for seconds; the
        # signal goes out once the temporary file has started to grow.
        graph = self.write("path.edges", "".join("%d %d\n" % (i, i + 1) for i in range(199)))
        out = self.write("model.lp", "earlier\n")
        for sig, status, name in ((signal.SIGTERM, 143, "SIGTERM"), (signal.SIGINT, 130, "SIGINT")):
            with self.subTest(name):
                process = subprocess.Popen([TOOL, "write", graph, "--cuts", "none", "-o", out],
                                           stderr=subprocess.PIPE)
                deadline = time.time() + 60
                while time.time() < deadline:
                    temporary = [f for f in os.listdir(self.dir) if f.startswith(".model.lp.tmp")]
                    if temporary and os.path.getsize(self.path(temporary[0])) > 1 << 20:
                        break
                    time.sleep(0.005)
                self.assertTrue(temporary, "no temporary file appeared")
                process.send_signal(sig)
                _, stderr = process.communicate(timeout=60)
                self.assertEqual(process.returncode, status, stderr)
                self.assertIn("interrupted by " + name, stderr.decode())
                self.assertEqual(self.read(out), b"earlier\n")
                self.assertEqual(sorted(os.listdir(self.dir)), ["model.lp", "path.edges"])

    def test_a_second_signal_stops_the_answer_of_a_huge_name_at_once(self):
        # A name of 200 MB: one node whose name makes a grid and a JSON of
        # gigabytes. The first SIGTERM lets the answer go on; the second ends it.
        graph = self.path("huge-name.txt")
        with open(graph, "wb") as f:
            f.write(b"n" * (200 * 1000 * 1000))
        process = subprocess.Popen([TOOL, "solve", graph, "--solver", "none", "--json", self.path("huge-name.json")],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        time.sleep(2)
        process.send_signal(signal.SIGTERM)
        time.sleep(1)
        process.send_signal(signal.SIGTERM)
        second = time.time()
        _, stderr = process.communicate(timeout=120)
        # Unoptimised sanitizer builds take seconds just to read the name's
        # one line, and their leak check at exit walks a heap of gigabytes
        # (over 30 s on a loaded machine); the check that counts is the
        # optimised build's.
        self.assertLess(time.time() - second, 90 if os.environ.get("GRIDLP_SANITIZED") else 5, stderr)
        self.assertEqual(process.returncode, 143, stderr)
        self.assertEqual(sorted(os.listdir(self.dir)), ["huge-name.txt"])

    def test_a_signal_while_standard_input_is_awaited_stops_the_tool(self):
        out = self.write("model.lp", "earlier\n")
        for attempt in range(5):
            process = subprocess.Popen([TOOL, "write", "-", "-o", out], stdin=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
            time.sleep(0.5 * (attempt + 1))
            process.send_signal(signal.SIGINT)
            process.wait(timeout=60)  # standard input still open
            process.stdin.close()
            stderr = process.stderr.read()
            if process.returncode != -signal.SIGINT:  # not killed before its handler was in place
                break
        self.assertEqual(process.returncode, 130, stderr)
        self.assertIn("<stdin>: reading interrupted by SIGINT", stderr.decode())
        self.assertEqual(self.read(out), b"earlier\n")


def main():
    global TOOL, REFERENCE, EXAMPLES
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--examples", required=True)
    options, rest = parser.parse_known_args()
    TOOL, REFERENCE, EXAMPLES = options.tool, options.reference, options.examples
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
