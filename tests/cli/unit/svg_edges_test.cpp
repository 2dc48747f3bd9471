// On crowded layouts of 30 to 50 nodes, every edge drawn in the SVG picture
// keeps out of the boxes of the nodes it does not join, and runs from the
// centre of one end's box to the centre of the other's.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gridlp/gridlp.h"
#include "output/svg_picture.h"

namespace gridlp::cli {
namespace {

struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 33;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// A ring where every node joins its k nearest on each side, each edge
// rewired to a random far end with probability p (Watts and Strogatz).
std::vector<std::pair<int, int>> smallWorld(int n, int k, double p, Random& random) {
    std::set<std::pair<int, int>> edges;
    for (int v = 0; v < n; ++v)
        for (int step = 1; step <= k; ++step) {
            int u = v, w = (v + step) % n;
            if (random.below(1000) < p * 1000) w = random.below(n);
            if (u == w) continue;
            edges.insert({std::min(u, w), std::max(u, w)});
        }
    return {edges.begin(), edges.end()};
}

struct Drawn {
    int from, to;
    std::vector<std::pair<double, double>> points;  // sampled along the edge
};

// The points of a "M x y L x y ..." or "M x y Q cx cy x y" path, or a line.
std::vector<std::pair<double, double>> sampleEdge(const pugi::xml_node& element) {
    std::vector<std::pair<double, double>> points;
    const auto segment = [&](double x0, double y0, double x1, double y1) {
        for (int k = 0; k <= 100; ++k) points.push_back({x0 + (x1 - x0) * k / 100.0, y0 + (y1 - y0) * k / 100.0});
    };
    if (std::string(element.name()) == "line") {
        segment(element.attribute("x1").as_double(), element.attribute("y1").as_double(),
                element.attribute("x2").as_double(), element.attribute("y2").as_double());
        return points;
    }
    std::istringstream d(element.attribute("d").as_string());
    std::string command;
    double x = 0, y = 0;
    while (d >> command) {
        if (command == "M") {
            d >> x >> y;
        } else if (command == "L") {
            double x1 = 0, y1 = 0;
            d >> x1 >> y1;
            segment(x, y, x1, y1);
            x = x1, y = y1;
        } else if (command == "Q") {
            double cx = 0, cy = 0, x1 = 0, y1 = 0;
            d >> cx >> cy >> x1 >> y1;
            for (int k = 0; k <= 400; ++k) {
                const double t = k / 400.0, a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, c = t * t;
                points.push_back({a * x + b * cx + c * x1, a * y + b * cy + c * y1});
            }
            x = x1, y = y1;
        } else {
            ADD_FAILURE() << "unexpected path command " << command;
            break;
        }
    }
    return points;
}

TEST(SvgEdges, NoEdgeRunsUnderABoxItDoesNotJoinOnCrowdedLayouts) {
    const struct {
        int nodes, k;
        double p;
        std::uint64_t seed;
    } cases[] = {{30, 2, 0.2, 1}, {34, 2, 0.5, 7}, {50, 3, 0.3, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nodes) + " nodes, seed " + std::to_string(c.seed));
        Random random{c.seed};
        GraphInput graph;
        graph.n = c.nodes;
        for (int v = 0; v < c.nodes; ++v) graph.names.push_back(v % 3 == 0 ? "node" + std::to_string(v) : std::to_string(v));
        for (const auto& [u, v] : smallWorld(c.nodes, c.k, c.p, random)) graph.edges.push_back({u, v, 1.0 + (u + v) % 3});
        // The nodes on cells of the grid in a scrambled order, as a poor
        // layout puts them: long edges across many boxes.
        Layout layout;
        layout.rows = layout.columns = gridlp_grid_side(c.nodes);
        std::vector<int> cells(static_cast<std::size_t>(layout.columns * layout.columns));
        std::iota(cells.begin(), cells.end(), 0);
        for (std::size_t i = cells.size() - 1; i > 0; --i)
            std::swap(cells[i], cells[static_cast<std::size_t>(random.below(static_cast<int>(i) + 1))]);
        for (int v = 0; v < c.nodes; ++v) layout.cells.push_back({cells[v] / layout.columns, cells[v] % layout.columns});

        const std::string svg = layoutSvg(layout, graph, 0.0);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(svg.c_str()));
        struct Rect {
            double left, top, right, bottom;
        };
        std::vector<Rect> boxes(static_cast<std::size_t>(c.nodes));
        for (const pugi::xpath_node node : document.select_nodes("//g[@class='node']")) {
            const int v = std::atoi(node.node().attribute("id").as_string() + 5);  // "node-V"
            const pugi::xml_node rect = node.node().child("rect");
            const double x = rect.attribute("x").as_double(), y = rect.attribute("y").as_double();
            boxes[static_cast<std::size_t>(v)] = {x, y, x + rect.attribute("width").as_double(),
                                                  y + rect.attribute("height").as_double()};
        }
        int drawn = 0, under = 0;
        for (const pugi::xpath_node edge : document.select_nodes("//*[@class='edge']")) {
            ++drawn;
            const int from = edge.node().attribute("data-from").as_int();
            const int to = edge.node().attribute("data-to").as_int();
            const auto points = sampleEdge(edge.node());
            ASSERT_FALSE(points.empty());
            // From the centre of one end's box to the centre of the other's.
            for (const auto& [end, point] : {std::pair{from, points.front()}, std::pair{to, points.back()}}) {
                const Rect& box = boxes[static_cast<std::size_t>(end)];
                EXPECT_NEAR(point.first, (box.left + box.right) / 2, 0.01);
                EXPECT_NEAR(point.second, (box.top + box.bottom) / 2, 0.01);
            }
            bool passes = false;
            for (const auto& [x, y] : points)
                for (int v = 0; v < c.nodes && !passes; ++v) {
                    const Rect& box = boxes[static_cast<std::size_t>(v)];
                    passes = v != from && v != to && x > box.left + 0.5 && x < box.right - 0.5 &&
                             y > box.top + 0.5 && y < box.bottom - 0.5;
                }
            if (passes) {
                ++under;
                ADD_FAILURE() << "edge " << from << " - " << to << " runs under another node's box";
            }
        }
        EXPECT_EQ(drawn, static_cast<int>(graph.edges.size()));
        EXPECT_EQ(under, 0);
    }
}

}  // namespace
}  // namespace gridlp::cli
