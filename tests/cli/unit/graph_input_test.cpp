// The graph as read is a list of edges; the weight matrix is built, and its
// size checked, only when a model is to be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "input/graph_input.h"

namespace gridlp::cli {
namespace {

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/gridlp-graph-input-XXXXXX";
        if (::mkdtemp(pattern)) path_ = pattern;
        EXPECT_FALSE(path_.empty());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string writeFile(const TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.file(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

TEST(GraphInput, EdgesAreSortedOncePerPairAndTheMatrixMirrorsThem) {
    TempDir dir;
    // Nodes in order of appearance: c a b d. A repeated edge, a zero weight
    // and a pair below the edge threshold; a matrix giving one triangle here
    // and the other there describes the same graph.
    const std::string edges = writeFile(dir, "g.edges", "c a 2\nb a 0.3\na c 2\nb c\nd\nd a 0\n");
    const std::string matrix = writeFile(dir, "g.csv", ",c,a,b,d\nc,0,2,0,0\na,0,0,0,0\nb,1,0.3,0,0\nd,0,0,0,0\n");
    const std::vector<GraphEdge> expected = {{0, 1, 2.0}, {0, 2, 1.0}, {1, 2, 0.3}};
    for (const std::string& path : {edges, matrix}) {
        SCOPED_TRACE(path);
        const GraphInput graph = readGraphInput(path, GraphReadOptions{});
        EXPECT_EQ(graph.names, (std::vector<std::string>{"c", "a", "b", "d"}));
        EXPECT_EQ(graph.edges, expected);
        const std::vector<double> weights = weightMatrix(graph, false, path);
        EXPECT_EQ(weights, (std::vector<double>{0, 2, 1, 0,  //
                                                2, 0, 0.3, 0,  //
                                                1, 0.3, 0, 0,  //
                                                0, 0, 0, 0}));
    }
}

TEST(GraphInput, ASparseGraphTooLargeForAMatrixIsReadAndRefusedOnlyForTheMatrix) {
    // A path of 200000 nodes: 1.5 TiB as a matrix, a few megabytes as edges.
    TempDir dir;
    std::string text;
    for (int v = 0; v + 1 < 200000; ++v) text += std::to_string(v) + " " + std::to_string(v + 1) + "\n";
    const std::string path = writeFile(dir, "path.edges", text);
    const GraphInput graph = readGraphInput(path, GraphReadOptions{});
    ASSERT_EQ(graph.n, 200000);
    ASSERT_EQ(graph.edges.size(), 199999u);
    EXPECT_EQ(graph.edges.back(), (GraphEdge{199998, 199999, 1.0}));
    try {
        weightMatrix(graph, false, path);
        FAIL() << "a matrix of 200000 nodes was built";
    } catch (const InputError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(path + ":199999:1: a graph of 200000 nodes needs ", 0), 0u)
            << error.what();
    }
}

}  // namespace
}  // namespace gridlp::cli
