// The classic robust tabu search for the quadratic assignment problem
// (Taillard 1991), as a peer for the layout search on QAPLIB instances:
// independent runs, one per thread, for a wall-clock time, the best kept.
//   gridlp_tabu_peer FILE SECONDS THREADS [SEED]
// prints one line: cost (half the QAP objective, the library's units), the
// best run's steps and the seconds taken.
// Written from the paper, on the QAP's own matrices: it shares no code with
// the library's search.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <thread>
#include <vector>

#include "qaplib_instance.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PeerRun {
    long long cost = 0;  // full QAP objective
    // The step that reached cost, not the length of the run; 0 when the starting assignment was
    // never beaten.
    long long steps = 0;
};

// Taillard's parameters: tenure uniform in [0.9 n, 1.1 n], drawn again every
// 2.2 n steps; a swap not made for 2 n^2 steps is made at once.
PeerRun robustTabu(const std::vector<long long>& a, const std::vector<long long>& b, int n, std::uint64_t seed,
                   Clock::time_point deadline) {
    std::mt19937_64 random(seed);
    auto A = [&](int i, int j) { return a[static_cast<std::size_t>(i) * n + j]; };
    auto B = [&](int i, int j) { return b[static_cast<std::size_t>(i) * n + j]; };
    // p[i] is the location of node i: a is indexed by nodes, b by locations. The search only swaps
    // entries, so p stays a permutation.
    std::vector<int> p(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) p[i] = i;
    std::shuffle(p.begin(), p.end(), random);
    // The change in cost if r and s exchanged locations, found in O(n) without touching p. Both
    // directions and the diagonals count, so the matrices need not be symmetric. On a path of 3
    // locations with p the identity and symmetric flows of 5 for (0, 2) and 1 for (1, 2), swapping
    // 0 and 1 gives -8: the cost falls from 22 to 14.
    auto fullDelta = [&](int r, int s) {
        long long d = (A(r, r) - A(s, s)) * (B(p[s], p[s]) - B(p[r], p[r])) +
                      (A(r, s) - A(s, r)) * (B(p[s], p[r]) - B(p[r], p[s]));
        for (int k = 0; k < n; ++k)
            if (k != r && k != s)
                d += (A(k, r) - A(k, s)) * (B(p[k], p[s]) - B(p[k], p[r])) +
                     (A(r, k) - A(s, k)) * (B(p[s], p[k]) - B(p[r], p[k]));
        return d;
    };
    long long cost = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) cost += A(i, j) * B(p[i], p[j]);
    // delta holds the swap costs for i < j. tabu is indexed by node and location and holds the
    // last step at which that placement is still barred.
    std::vector<long long> delta(static_cast<std::size_t>(n) * n, 0), tabu(static_cast<std::size_t>(n) * n, 0);
    auto D = [&](int i, int j) -> long long& { return delta[static_cast<std::size_t>(i) * n + j]; };
    auto T = [&](int i, int j) -> long long& { return tabu[static_cast<std::size_t>(i) * n + j]; };
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) D(i, j) = fullDelta(i, j);
    // For n = 10 the tenure is drawn from 9 to 11, anew at steps 1, 23, 45. The max keeps the
    // range and the redraw period above zero when n is 1.
    const int tenureLow = n * 9 / 10, tenureHigh = std::max(tenureLow + 1, n * 11 / 10);
    const long long aspiration = 2LL * n * n;
    int tenure = tenureLow;
    PeerRun best{cost, 0};
    for (long long step = 1;; ++step) {
        // The clock is read at every eighth step to keep its cost low, so a run may pass the
        // deadline by a few steps.
        if ((step & 7) == 0 && Clock::now() >= deadline) break;
        if (step % (2 * tenureHigh) == 1) tenure = tenureLow + static_cast<int>(random() % (tenureHigh - tenureLow + 1));
        int r = -1, s = -1;
        long long chosen = 0;
        bool aspired = false;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const long long d = D(i, j);
                // The swap would put i on p[j] and j on p[i]; it is barred only while both
                // placements are.
                const bool allowed = T(i, p[j]) < step || T(j, p[i]) < step;
                // Aspiration lifts the bar when neither placement has been barred for a long time,
                // or when the swap would beat the best cost. For n = 10, an untouched pair
                // qualifies from step 201.
                const bool asp = (T(i, p[j]) < step - aspiration && T(j, p[i]) < step - aspiration) ||
                                 cost + d < best.cost;
                // An aspired swap displaces an ordinary one whatever their costs; within a kind
                // the lowest delta wins, the first found on a tie. The winner may raise the cost,
                // which is how the walk leaves a local minimum.
                if ((asp && (!aspired || d < chosen)) || (!asp && !aspired && allowed && (r < 0 || d < chosen))) {
                    r = i;
                    s = j;
                    chosen = d;
                    aspired = asp;
                }
            }
        // With every swap barred the step still counts, so the bars run out.
        if (r < 0) continue;
        std::swap(p[r], p[s]);
        cost += chosen;
        // After the swap, p[s] is the location r has just left, so these two entries bar the way
        // back. At step 100 with tenure 9 the bar holds through step 109.
        T(r, p[s]) = step + tenure;
        T(s, p[r]) = step + tenure;
        if (cost < best.cost) best = {cost, step};
        // The table must match the new p, since cost is kept by adding deltas. Pairs touching r or
        // s are recomputed in O(n); the others take a constant-time correction whose signs rely on
        // p being swapped already.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                if (i == r || i == s || j == r || j == s) {
                    D(i, j) = fullDelta(i, j);
                } else {
                    D(i, j) += (A(r, i) - A(r, j) + A(s, j) - A(s, i)) * (B(p[s], p[i]) - B(p[s], p[j]) + B(p[r], p[j]) - B(p[r], p[i])) +
                               (A(i, r) - A(j, r) + A(j, s) - A(i, s)) * (B(p[i], p[s]) - B(p[j], p[s]) + B(p[j], p[r]) - B(p[i], p[r]));
                }
            }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: gridlp_tabu_peer FILE SECONDS THREADS [SEED]\n");
        return 2;
    }
    try {
        const gridlp::bench::QaplibInstance instance = gridlp::bench::readQaplib(argv[1]);
        const int n = instance.graph.nodes;
        std::vector<long long> flow(instance.flow.size()), distance(instance.distance.size());
        // The search counts in integers, so its running cost gathers no rounding error; fractional
        // entries are rounded here.
        for (std::size_t k = 0; k < flow.size(); ++k) flow[k] = std::llround(instance.flow[k]);
        for (std::size_t k = 0; k < distance.size(); ++k) distance[k] = std::llround(instance.distance[k]);
        const int threads = std::max(1, std::atoi(argv[3]));
        const std::uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;
        const Clock::time_point start = Clock::now();
        const Clock::time_point deadline =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::atof(argv[2])));
        std::vector<PeerRun> runs(static_cast<std::size_t>(threads));
        std::vector<std::thread> workers;
        // Each worker writes its own slot of a vector sized beforehand and shares just the
        // constant matrices, so no lock is needed. The thread number in the seed gives each run
        // its own start.
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] { runs[t] = robustTabu(flow, distance, n, seed * 1000003ULL + t, deadline); });
        for (std::thread& worker : workers) worker.join();
        const PeerRun best = *std::min_element(runs.begin(), runs.end(),
                                               [](const PeerRun& x, const PeerRun& y) { return x.cost < y.cost; });
        std::printf("cost=%.17g steps=%lld seconds=%.3f\n", static_cast<double>(best.cost) / 2.0, best.steps,
                    std::chrono::duration<double>(Clock::now() - start).count());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gridlp_tabu_peer: %s\n", error.what());
        return 1;
    }
    return 0;
}
