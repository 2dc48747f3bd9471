// What a search has reached so far, shared by its threads: the best cost,
// the bound, the moves and the phase, each an atomic that any thread updates
// without a lock. A reporter (search_progress_reporter.h) reads them a few
// times a second for the caller's progress callback.
#pragma once

#include <atomic>
#include <limits>

namespace gridlp::search {

class SearchProgress {
public:
    // The phases, as GRIDLP_SEARCH_PHASE_* numbers them.
    enum Phase { Bound = 0, Global = 1, Refine = 2, Exact = 3 };

    void setPhase(Phase phase) { phase_.store(phase, std::memory_order_relaxed); }
    void setBound(double bound) { raise(bound_, bound); }
    // A layout of this cost exists; keeps the least offered.
    void offerCost(double cost) {
        double current = bestCost_.load(std::memory_order_relaxed);
        while (cost < current && !bestCost_.compare_exchange_weak(current, cost, std::memory_order_relaxed)) {
        }
    }
    void addMoves(long long moves) { moves_.fetch_add(moves, std::memory_order_relaxed); }

    Phase phase() const { return phase_.load(std::memory_order_relaxed); }
    double bound() const { return bound_.load(std::memory_order_relaxed); }
    // Infinity until a cost was offered.
    double bestCost() const { return bestCost_.load(std::memory_order_relaxed); }
    long long moves() const { return moves_.load(std::memory_order_relaxed); }

private:
    static void raise(std::atomic<double>& value, double to) {
        double current = value.load(std::memory_order_relaxed);
        while (to > current && !value.compare_exchange_weak(current, to, std::memory_order_relaxed)) {
        }
    }

    std::atomic<Phase> phase_{Bound};
    std::atomic<double> bound_{0.0};
    std::atomic<double> bestCost_{std::numeric_limits<double>::infinity()};
    std::atomic<long long> moves_{0};
};

}  // namespace gridlp::search
