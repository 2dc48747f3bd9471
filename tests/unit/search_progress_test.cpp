// The progress callback of the searches: called while they run and once at
// the end with the report's figures, never two calls at a time, its phases
// in order, and never after the call returned.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "gridlp/layout_search.h"

namespace {

struct EdgeList {
    int nodes = 0;
    std::vector<int> from, to;
    std::vector<double> weight;
};

EdgeList randomGraph(int nodes, double density, unsigned seed) {
    EdgeList edges;
    edges.nodes = nodes;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int u = 0; u < nodes; ++u)
        for (int v = u + 1; v < nodes; ++v)
            if (unit(random) < density) {
                edges.from.push_back(u);
                edges.to.push_back(v);
                edges.weight.push_back(1.0 + static_cast<int>(unit(random) * 3));
            }
    return edges;
}

// What the callback saw. The mutex is only tried: a call that finds it held
// overlaps another.
struct Calls {
    std::mutex inCall;
    std::atomic<int> count{0};
    std::atomic<bool> overlapped{false};
    std::vector<gridlp_search_progress> seen;  // written under inCall
};

void record(const gridlp_search_progress* progress, void* context) {
    Calls& calls = *static_cast<Calls*>(context);
    if (!calls.inCall.try_lock()) {
        calls.overlapped = true;
        return;
    }
    calls.seen.push_back(*progress);
    ++calls.count;
    // A slow callback widens the window in which a second call would overlap.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    calls.inCall.unlock();
}

using SearchCall = int (*)(int, long long, const int*, const int*, const double*, const gridlp_search_options*, int*,
                           gridlp_search_report*);

struct Case {
    const char* name;
    SearchCall call;
    EdgeList graph;
    double timeLimit;
    int lastPhase;
    int leastCalls;  // periodic calls the time limit leaves room for, plus the last
};

std::vector<Case> cases() {
    return {
        {"layout search, 300 nodes", gridlp_search_layout_edges, randomGraph(300, 0.02, 3), 0.8,
         GRIDLP_SEARCH_PHASE_REFINE, 3},
        {"exact search, 15 nodes", gridlp_exact_search_edges, randomGraph(15, 0.35, 5), 0.8,
         GRIDLP_SEARCH_PHASE_EXACT, 3},
    };
}

TEST(SearchProgress, ReportsWhileRunningAndOnceAtTheEnd) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Calls calls;
        gridlp_search_options options;
        gridlp_default_search_options(&options);
        options.timeLimit = c.timeLimit;
        options.threads = 3;
        options.progress = record;
        options.progressContext = &calls;
        std::vector<int> cells(static_cast<std::size_t>(c.graph.nodes));
        gridlp_search_report report{};
        ASSERT_EQ(c.call(c.graph.nodes, static_cast<long long>(c.graph.from.size()), c.graph.from.data(),
                         c.graph.to.data(), c.graph.weight.data(), &options, cells.data(), &report),
                  GRIDLP_OK)
            << report.message;
        const int atReturn = calls.count.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_EQ(calls.count.load(), atReturn) << "a call after the search returned";
        EXPECT_FALSE(calls.overlapped.load());
        // The graph is not proven within the limit, so the search runs it out.
        ASSERT_EQ(report.stopReason, GRIDLP_SEARCH_STOP_TIME);
        ASSERT_GE(static_cast<int>(calls.seen.size()), c.leastCalls);
        // At most about ten a second, and the last.
        EXPECT_LE(static_cast<double>(calls.seen.size()), report.seconds * 11.0 + 1.0);
        for (std::size_t k = 1; k < calls.seen.size(); ++k) {
            EXPECT_GE(calls.seen[k].phase, calls.seen[k - 1].phase) << "call " << k;
            EXPECT_GE(calls.seen[k].seconds, calls.seen[k - 1].seconds) << "call " << k;
            EXPECT_GE(calls.seen[k].lowerBound, calls.seen[k - 1].lowerBound) << "call " << k;
        }
        bool someLayoutBeforeTheEnd = false;
        for (std::size_t k = 0; k + 1 < calls.seen.size(); ++k) {
            const gridlp_search_progress& p = calls.seen[k];
            if (p.bestCost >= 0.0) {
                someLayoutBeforeTheEnd = true;
                EXPECT_GE(p.bestCost, report.cost * (1.0 - 1e-9)) << "call " << k;
            }
            EXPECT_LE(p.lowerBound, report.cost) << "call " << k;
        }
        EXPECT_TRUE(someLayoutBeforeTheEnd);
        const gridlp_search_progress& last = calls.seen.back();
        EXPECT_EQ(last.phase, c.lastPhase);
        EXPECT_EQ(last.bestCost, report.cost);
        EXPECT_EQ(last.lowerBound, report.lowerBound);
        EXPECT_EQ(last.moves, report.moves);
        EXPECT_GT(last.moves, 0);
    }
}

TEST(SearchProgress, AShortSearchGetsTheLastCallAlone) {
    const EdgeList graph = randomGraph(8, 0.4, 7);
    Calls calls;
    gridlp_search_options options;
    gridlp_default_search_options(&options);
    options.timeLimit = 0.0;
    options.effort = 1000;
    options.threads = 1;
    options.progress = record;
    options.progressContext = &calls;
    std::vector<int> cells(8);
    gridlp_search_report report{};
    ASSERT_EQ(gridlp_search_layout_edges(8, static_cast<long long>(graph.from.size()), graph.from.data(),
                                         graph.to.data(), graph.weight.data(), &options, cells.data(), &report),
              GRIDLP_OK);
    ASSERT_EQ(calls.seen.size(), 1u);
    EXPECT_EQ(calls.seen[0].bestCost, report.cost);
    EXPECT_EQ(calls.seen[0].phase, GRIDLP_SEARCH_PHASE_REFINE);
}

}  // namespace
