#include "search/tabu_search.h"

#include <algorithm>
#include <barrier>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "search/elite_pool.h"
#include "search/random_source.h"
#include "search/tabu_run.h"

namespace gridlp::search {

namespace {

// Measured against the annealing runs, 4 threads, 3 to 5 s, on random graphs:
// tabu wins from 25 nodes (sko49: the best known at 3 s where annealing is
// 0.2 % above it) up to about 250 nodes when at least 15 % of the pairs are
// edges (random 250, p 0.15: 0.2 % better), and loses beyond: on 300 nodes,
// p 0.3, by 0.2 %, where a step over every pair of cells gets slow; on
// sparse graphs by far (random 100, p 0.05: 14 % worse; 14 x 14 grids:
// annealing proves the optimum, tabu ends 37 % above it).
constexpr int kLeastNodes = 25;
constexpr long long kMostCells = 300;
constexpr double kLeastDensity = 0.15;
// Pair updates per round and run: a few milliseconds, so that waiting for
// the slowest run at the end of a round costs little.
constexpr double kPairUpdatesPerRound = 4e6;
constexpr std::size_t kEliteSize = 8;

std::uint64_t runSeed(std::uint64_t seed, int run) {
    return seed ^ (static_cast<std::uint64_t>(run) + 1) * 0x9e3779b97f4a7c15ULL;
}

// The start with the cells of the nodes that may move shuffled among
// themselves and the empty cells.
std::vector<int> shuffledStart(const DenseLayoutProblem& problem, const std::vector<int>& start,
                               std::uint64_t seed) {
    std::vector<char> taken(static_cast<std::size_t>(problem.itemCount), 0);
    for (int node = 0; node < problem.nodeCount; ++node) taken[start[node]] = 1;
    std::vector<int> freeCells;
    for (int a = 0; a < problem.movableNodes; ++a) freeCells.push_back(start[problem.movable[a]]);
    for (int cell = 0; cell < problem.itemCount; ++cell)
        if (!taken[cell]) freeCells.push_back(cell);
    RandomSource random(seed);
    std::vector<int> cells = start;
    for (int a = 0; a < problem.movableNodes; ++a) {
        std::swap(freeCells[a], freeCells[a + random.below(static_cast<int>(freeCells.size()) - a)]);
        cells[problem.movable[a]] = freeCells[a];
    }
    return cells;
}

struct RunState {
    TabuRun run;
    std::optional<RunEnd> end;
    double lastBest;            // the run's best at the end of the last round
    long long lastImprovement;  // its step then
    RunResult result;           // its best layout of all its restarts
    std::exception_ptr failure;
};

class Rounds {
public:
    Rounds(const DenseLayoutProblem& problem, const TabuRequest& request, const SearchLimits& limits)
        : limits_(limits), elite_(kEliteSize), random_(runSeed(request.seed, -2)) {
        const double pairs =
            static_cast<double>(problem.movableNodes) * static_cast<double>(problem.movable.size());
        movesPerStep_ = problem.itemCount;
        if (limits.effort > 0) stepEffort_ = (limits.effort + movesPerStep_ - 1) / movesPerStep_;
        roundSteps_ = std::clamp(static_cast<long long>(kPairUpdatesPerRound / std::max(pairs, 1.0)), 16LL, 4096LL);
        // A run that has not bettered its best for this many steps starts
        // again: long enough for the tabu walk to cross a few valleys.
        stagnation_ = 200LL * static_cast<long long>(problem.movable.size());
        perturbation_ = std::max(2, static_cast<int>(problem.movable.size()) / 8);
        for (int run = 0; run < request.runs; ++run) {
            auto state = std::make_unique<RunState>(
                RunState{TabuRun(problem, runSeed(request.seed, run)), {}, 0.0, 0, {}, {}});
            state->run.restart(run == 0 ? request.start
                                        : shuffledStart(problem, request.start, runSeed(request.seed, run) ^ 0x5eedULL));
            state->lastBest = state->run.bestCost();
            state->result.cells = state->run.bestNodeCells();
            state->result.cost = state->lastBest;
            if (limits.progress) limits.progress->offerCost(state->lastBest);
            states_.push_back(std::move(state));
        }
    }

    int runs() const { return static_cast<int>(states_.size()); }

    // The work of one run in one round.
    void play(int run) {
        RunState& state = *states_[run];
        if (state.end || stopped_) return;
        try {
            long long steps = roundSteps_;
            if (stepEffort_ > 0) steps = std::min(steps, stepEffort_ - state.run.steps());
            const long long before = state.run.steps();
            state.end = state.run.step(steps, limits_);
            if (limits_.progress) limits_.progress->addMoves((state.run.steps() - before) * movesPerStep_);
            if (!state.end && stepEffort_ > 0 && state.run.steps() >= stepEffort_) state.end = RunEnd::Effort;
        } catch (...) {
            state.failure = std::current_exception();
        }
    }

    // Between rounds, on one thread: the elite takes every run's best, the
    // stagnating runs start again from it, and the search ends once any run
    // has ended.
    void exchange() noexcept {
        try {
            for (int run = 0; run < runs(); ++run) {
                RunState& state = *states_[run];
                if (state.failure) stopped_ = true;
                if (state.end) stopped_ = true;
                const double best = state.run.bestCost();
                if (best < state.result.cost) {
                    state.result.cost = best;
                    state.result.cells = state.run.bestNodeCells();
                }
                if (best < state.lastBest) {
                    state.lastBest = best;
                    state.lastImprovement = state.run.steps();
                }
                elite_.offer(state.result.cost, state.result.cells);
            }
            if (stopped_) return;
            for (int run = 0; run < runs(); ++run) {
                RunState& state = *states_[run];
                if (state.run.steps() - state.lastImprovement < stagnation_) continue;
                const std::size_t member = static_cast<std::size_t>(random_.below(static_cast<int>(elite_.size())));
                state.run.restart(elite_.cellsOf(member));
                state.run.perturb(perturbation_);
                state.lastBest = state.run.bestCost();
                state.lastImprovement = state.run.steps();
            }
        } catch (...) {
            failure_ = std::current_exception();
            stopped_ = true;
        }
    }

    bool stopped() const { return stopped_; }

    std::vector<RunResult> results() {
        if (failure_) std::rethrow_exception(failure_);
        for (const auto& state : states_)
            if (state->failure) std::rethrow_exception(state->failure);
        std::vector<RunResult> results;
        int boundRun = -1;
        for (int run = 0; run < runs(); ++run) {
            RunState& state = *states_[run];
            RunResult result = std::move(state.result);
            result.moves = state.run.steps() * movesPerStep_;
            result.end = state.end.value_or(RunEnd::Overtaken);
            if (result.end == RunEnd::Bound && boundRun < 0) boundRun = run;
            results.push_back(std::move(result));
        }
        if (boundRun >= 0 && limits_.boundMetBy) limits_.boundMetBy->store(boundRun);
        return results;
    }

private:
    const SearchLimits& limits_;
    std::vector<std::unique_ptr<RunState>> states_;
    ElitePool elite_;
    RandomSource random_;
    long long movesPerStep_ = 1;
    long long stepEffort_ = 0;  // steps per run, 0: none
    long long roundSteps_ = 0;
    long long stagnation_ = 0;
    int perturbation_ = 0;
    bool stopped_ = false;
    std::exception_ptr failure_;
};

// Ends a round, on the last thread to reach it.
struct Exchange {
    Rounds* rounds;
    void operator()() noexcept { rounds->exchange(); }
};

}  // namespace

bool tabuSearchSuits(const SparseGraph& graph, long long cellCount) {
    if (graph.nodeCount < kLeastNodes || cellCount > kMostCells) return false;
    const double pairs = 0.5 * graph.nodeCount * (graph.nodeCount - 1.0);
    return static_cast<double>(graph.edgeCount) >= kLeastDensity * pairs;
}

std::vector<RunResult> tabuSearch(const SparseGraph& graph, const TabuRequest& request, const SearchLimits& limits) {
    const DenseLayoutProblem problem(graph, request.grid, request.fixed);
    Rounds rounds(problem, request, limits);

    // Every thread is started before the first round, so that the barrier
    // counts exactly the threads there are; each plays every so many runs.
    std::promise<int> players;
    const std::shared_future<int> playerCount = players.get_future().share();
    std::optional<std::barrier<Exchange>> roundEnd;
    auto play = [&](int player) {
        const int stride = playerCount.get();
        for (;;) {
            for (int run = player; run < rounds.runs(); run += stride) rounds.play(run);
            roundEnd->arrive_and_wait();
            if (rounds.stopped()) return;
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(rounds.runs() - 1));
    try {
        for (int player = 1; player < rounds.runs(); ++player) threads.emplace_back(play, player);
    } catch (const std::system_error&) {
        // No more threads to be had: those there are play the other runs too.
    }
    const int count = static_cast<int>(threads.size()) + 1;
    roundEnd.emplace(count, Exchange{&rounds});
    players.set_value(count);
    play(0);
    for (std::thread& thread : threads) thread.join();
    return rounds.results();
}

}  // namespace gridlp::search
