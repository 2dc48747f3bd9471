#include "search/multilevel_layout.h"

#include <chrono>
#include <cmath>

#include "search/lower_bound.h"
#include "search/multilevel_coarsening.h"
#include "search/multilevel_projection.h"
#include "search/tile_refinement.h"

namespace gridlp::search {

namespace {

using Clock = std::chrono::steady_clock;

// By this share of the time to the deadline the coarsening, and then the
// coarsest layout, must be done: on random geometric graphs both take well
// under a tenth, and the refinement is where time pays.
constexpr double kCoarseningShare = 0.1;
constexpr double kCoarsestShare = 0.15;

StageLimits shareOf(const StageLimits& limits, Clock::time_point begin, double share) {
    StageLimits part = limits;
    if (limits.deadline)
        part.deadline = begin + std::chrono::duration_cast<Clock::duration>((*limits.deadline - begin) * share);
    return part;
}

}  // namespace

MultilevelResult multilevelLayout(const SparseGraph& graph, GridShape shape, const MultilevelSettings& settings) {
    MultilevelResult result;
    const Clock::time_point begin = Clock::now();
    if (settings.progress) settings.progress->setPhase(SearchProgress::Global);
    const std::vector<CoarseLevel> levels =
        coarsenGraph(graph, settings.coarsestNodes, settings.seed, shareOf(settings.limits, begin, kCoarseningShare));
    result.levels = static_cast<int>(levels.size());

    auto graphAt = [&](int level) -> const SparseGraph& { return level == 0 ? graph : levels[level - 1].graph; };
    auto shapeAt = [&](int level) { return level == 0 ? shape : levelShape(shape, graph.nodeCount, graphAt(level).nodeCount); };

    const int top = result.levels;
    GridShape levelGrid = shapeAt(top);
    std::vector<int> cells =
        legalisedLayout(componentPoints(graphAt(top), shareOf(settings.limits, begin, kCoarsestShare)), levelGrid);
    if (settings.progress) settings.progress->setPhase(SearchProgress::Refine);

    // Each level gets its share of what is left of the time and the moves by
    // the square root of its node count, so that time a level leaves unused
    // passes down. The coarse levels shape the layout the finer ones only
    // polish: at 100,000 nodes in 20 s this gave 766,000 and 780,000 where
    // shares by the node count gave 809,000 and 833,000, and by its square
    // 995,000.
    auto weightOf = [](int nodeCount) { return std::sqrt(static_cast<double>(nodeCount)); };
    double weightLeft = 0.0;
    for (int level = 0; level <= top; ++level) weightLeft += weightOf(graphAt(level).nodeCount);
    for (int level = top; level >= 0; --level) {
        const SparseGraph& levelGraph = graphAt(level);
        if (level < top) {
            const GridShape finer = shapeAt(level);
            cells = bisectedLayout(projectedPoints(levelGraph, levels[level].parentOf, cells, levelGrid, finer), finer);
            levelGrid = finer;
        }
        if (level == 0 && settings.finestStart) {
            std::optional<std::vector<int>> other = settings.finestStart();
            if (other && placementCost(graph, shape, *other) < placementCost(graph, shape, cells)) cells = std::move(*other);
            const double cost = placementCost(graph, shape, cells);
            if (meetsBound(cost, settings.lowerBound)) {
                result.cost = cost;
                break;
            }
        }
        const double share = weightOf(levelGraph.nodeCount) / weightLeft;
        weightLeft -= weightOf(levelGraph.nodeCount);
        TileRefinement refinement;
        refinement.threads = settings.threads;
        refinement.seed = settings.seed ^ (0x51ed2701ULL * static_cast<std::uint64_t>(level + 1));
        refinement.limits = shareOf(settings.limits, Clock::now(), share);
        if (settings.effort > 0)
            refinement.moves = std::max<long long>(1, static_cast<long long>(share * (settings.effort - result.moves)));
        if (level == 0) refinement.progress = settings.progress;
        const TileRefinementResult refined = refineInTiles(levelGraph, levelGrid, cells, refinement);
        result.moves += refined.moves;
        if (level == 0) result.cost = refined.cost;
    }
    result.stopped = settings.limits.stopRequested();
    result.cells = std::move(cells);
    if (settings.progress) settings.progress->offerCost(result.cost);
    return result;
}

}  // namespace gridlp::search
