// Neighbourhood tree cuts. A centre v, four of its neighbours a, b, c, d and
// ten further nodes (three next to a, three next to b, two next to c, two next
// to d) form a tree of fifteen nodes and fourteen edges. The fourteen grid
// distances cannot all be 1: with a, b, c and d on the four cells next to v,
// only eight cells next to them are left for the ten further nodes. So the
// distances along the tree add up to at least 15.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "cuts/cut_steps.h"
#include "graph/node_lists.h"
#include "lpwriter/terms.h"

namespace gridlp {

namespace {

// A record is the header (one more than the further nodes of a, b, c and d),
// then v, a, b, c, d, then the further nodes group by group: 19 values.
constexpr int kHeader[4] = {4, 4, 3, 3};
constexpr int kBranches = 4;
constexpr int kTreeNodes = 15;
constexpr int kRecordLength = kBranches + kTreeNodes;
constexpr int kRowBufferLength = 22;
constexpr int kStoreRecordsPerNode = 10;

constexpr int kFurtherOfA = kHeader[0] - 1;
constexpr int kFurtherOfB = kHeader[1] - 1;
constexpr int kFurtherOfC = kHeader[2] - 1;
constexpr int kFurtherOfD = kHeader[3] - 1;
constexpr int kFurther[4] = {kFurtherOfA, kFurtherOfB, kFurtherOfC, kFurtherOfD};
// a's further nodes are every 3-subset of its fresh neighbours; a needs at
// least four of them.
constexpr int kFreshNeededByA = 4;

// After a's subset the candidate holds 8 nodes. Each stage appends fresh
// nodes from one branch node's row while the list holds at most appendBound
// nodes and keeps the candidate only if the list then holds keepSize: three
// more for b, two for c, two for d.
struct Stage {
    int appendBound;
    int keepSize;
};
constexpr Stage kStageB = {10, 11};
constexpr Stage kStageC = {12, 13};
constexpr Stage kStageD = {14, 15};
static_assert(kStageB.keepSize == 1 + kBranches + kFurtherOfA + kFurtherOfB);
static_assert(kStageC.keepSize == kStageB.keepSize + kFurtherOfC);
static_assert(kStageD.keepSize == kStageC.keepSize + kFurtherOfD && kStageD.keepSize == kTreeNodes);
static_assert(kStageB.appendBound + 1 == kStageB.keepSize && kStageC.appendBound + 1 == kStageC.keepSize &&
              kStageD.appendBound + 1 == kStageD.keepSize);
static_assert(kRecordLength <= kRowBufferLength);

// The default cuts keep the collection small: centres of degree 4 to 6 only.
constexpr int kLeastCentreDegree = 4;
constexpr int kMostCentreDegreeByDefault = 6;

struct TreeCollection {
    const Graph& graph;
    std::vector<std::vector<int>> positions;  // row x: N(x) in list order
    std::vector<std::list<int>> records;
    std::size_t capacity = 0;

    bool full() const { return records.size() >= capacity; }

    // Scratch marks of maySupply: stamp[x] == stampNow for x in the row
    // being tested.
    std::vector<unsigned> stamp;
    unsigned stampNow = 0;

    // v is a neighbour of every branch node and never fresh, so a branch node
    // x can supply `needed` nodes only if deg(x) - 1 >= needed. Choices that
    // fail this would be dropped at their stage anyway.
    bool canSupply(int node, int needed) const {
        return graph.degree[static_cast<std::size_t>(node)] - 1 >= needed;
    }

    // Whether branch[level] (1: b, 2: c, 3: d) can still find its further
    // nodes after the earlier branch nodes took theirs, whatever they took.
    // An earlier node p takes size(p) nodes from its row, none of them v or
    // a branch node, so at least size(p) minus its row's other nodes outside
    // the tested row land in that row and are no longer fresh. A choice that
    // fails this bound fails its stage for every subset of a, so skipping it
    // changes no record; on graphs whose branch nodes share their neighbours
    // it saves most of the ordered choices.
    bool maySupply(int v, const int* branch, int level) {
        const int node = branch[level];
        const auto& row = positions[static_cast<std::size_t>(node)];
        if (++stampNow == 0) std::fill(stamp.begin(), stamp.end(), 0u), stampNow = 1;
        for (int x : row) stamp[static_cast<std::size_t>(x)] = stampNow;
        const auto isRoot = [&](int x) {
            if (x == v) return true;
            for (int g = 0; g <= level; ++g)
                if (branch[g] == x) return true;
            return false;
        };
        int freshBound = 0;
        for (int x : row) freshBound += isRoot(x) ? 0 : 1;
        for (int g = 0; g < level; ++g) {
            int outside = 0;
            for (int x : positions[static_cast<std::size_t>(branch[g])])
                if (stamp[static_cast<std::size_t>(x)] != stampNow && !isRoot(x)) ++outside;
            freshBound -= std::max(0, kFurther[g] - outside);
        }
        return freshBound >= kFurther[level];
    }

    // Every node of a tree around v lies within two steps of v, so a centre
    // with fewer than fifteen such nodes completes no candidate (a complete
    // graph on fourteen nodes tries every ordered choice for nothing).
    bool reachesTreeSize(int v) {
        if (++stampNow == 0) std::fill(stamp.begin(), stamp.end(), 0u), stampNow = 1;
        int reached = 1;
        stamp[static_cast<std::size_t>(v)] = stampNow;
        for (int u : positions[static_cast<std::size_t>(v)]) {
            for (int x : positions[static_cast<std::size_t>(u)]) {
                if (stamp[static_cast<std::size_t>(x)] == stampNow) continue;
                stamp[static_cast<std::size_t>(x)] = stampNow;
                if (++reached >= kTreeNodes) return true;
            }
            if (stamp[static_cast<std::size_t>(u)] != stampNow) {
                stamp[static_cast<std::size_t>(u)] = stampNow;
                if (++reached >= kTreeNodes) return true;
            }
        }
        return false;
    }
};

// Appends the fresh entries of row while the list holds at most
// stage.appendBound nodes; true when it then holds exactly stage.keepSize.
bool growStage(std::list<int>& candidate, const std::vector<int>& row, Stage stage) {
    for (int node : row) {
        if (static_cast<int>(candidate.size()) > stage.appendBound) break;  // nothing more is appended
        if (!listContains(candidate, node)) candidate.push_back(node);
    }
    return static_cast<int>(candidate.size()) == stage.keepSize;
}

// Every 3-subset of fresh (by ascending positions, lexicographic), then the
// stages of b, c and d. Returns false once the store is full: every later
// candidate would be dropped, so collection stops.
bool collectSubsets(TreeCollection& collection, std::list<int>& candidate, const std::vector<int>& fresh,
                    int b, int c, int d) {
    const auto& positions = collection.positions;
    const std::size_t count = fresh.size();
    static_assert(kFurtherOfA == 3, "one loop per member of a's subset");
    const auto lastBranch = std::prev(candidate.end());  // d, kept while the rest is rebuilt
    for (std::size_t first = 0; first + 2 < count; ++first)
        for (std::size_t second = first + 1; second + 1 < count; ++second)
            for (std::size_t third = second + 1; third < count; ++third) {
                candidate.erase(std::next(lastBranch), candidate.end());
                candidate.push_back(fresh[first]);
                candidate.push_back(fresh[second]);
                candidate.push_back(fresh[third]);
                if (!growStage(candidate, positions[static_cast<std::size_t>(b)], kStageB)) continue;
                if (!growStage(candidate, positions[static_cast<std::size_t>(c)], kStageC)) continue;
                if (!growStage(candidate, positions[static_cast<std::size_t>(d)], kStageD)) continue;
                std::list<int> record(std::begin(kHeader), std::end(kHeader));
                record.insert(record.end(), candidate.begin(), candidate.end());
                collection.records.push_back(std::move(record));
                if (collection.full()) return false;
            }
    return true;
}

// Centres ascending; a, b, c, d every ordered choice of four different
// positions of v's row (pa outermost).
void collectTrees(TreeCollection& collection, bool smallCentresOnly) {
    const Graph& graph = collection.graph;
    const auto& positions = collection.positions;
    std::list<int> candidate;
    std::vector<int> fresh;
    for (int v = 0; v < graph.nodeCount; ++v) {
        const int degree = graph.degree[static_cast<std::size_t>(v)];
        if (degree < kLeastCentreDegree) continue;
        if (smallCentresOnly && degree > kMostCentreDegreeByDefault) continue;
        if (!collection.reachesTreeSize(v)) continue;
        const auto& around = positions[static_cast<std::size_t>(v)];
        int branch[kBranches];
        for (int pa = 0; pa < degree; ++pa) {
            const int a = branch[0] = around[static_cast<std::size_t>(pa)];
            if (!collection.canSupply(a, kFreshNeededByA)) continue;
            for (int pb = 0; pb < degree; ++pb) {
                const int b = branch[1] = around[static_cast<std::size_t>(pb)];
                if (pb == pa || !collection.canSupply(b, kFurtherOfB) || !collection.maySupply(v, branch, 1)) continue;
                for (int pc = 0; pc < degree; ++pc) {
                    const int c = branch[2] = around[static_cast<std::size_t>(pc)];
                    if (pc == pa || pc == pb || !collection.canSupply(c, kFurtherOfC) ||
                        !collection.maySupply(v, branch, 2))
                        continue;
                    for (int pd = 0; pd < degree; ++pd) {
                        const int d = branch[3] = around[static_cast<std::size_t>(pd)];
                        if (pd == pa || pd == pb || pd == pc || !collection.canSupply(d, kFurtherOfD) ||
                            !collection.maySupply(v, branch, 3))
                            continue;
                        candidate.assign({v, a, b, c, d});
                        fresh.clear();
                        for (int node : positions[static_cast<std::size_t>(a)])
                            if (!listContains(candidate, node)) fresh.push_back(node);
                        if (static_cast<int>(fresh.size()) < kFreshNeededByA) continue;
                        if (!collectSubsets(collection, candidate, fresh, b, c, d)) return;
                    }
                }
            }
        }
    }
}

// Bit (value mod 64) for every value of the record. A record whose mask has
// a bit the other's lacks holds a value the other does not, so the list test
// is only run where it can succeed.
std::uint64_t valueMask(const std::list<int>& record) {
    std::uint64_t mask = 0;
    for (int value : record) mask |= std::uint64_t{1} << (static_cast<unsigned>(value) & 63u);
    return mask;
}

// Keep flags: a record is dropped when an earlier kept record has all its
// values (header included) among the later record's values.
std::vector<char> keptRecords(const std::vector<std::list<int>>& records) {
    const std::size_t count = records.size();
    std::vector<char> keep(count, 1);
    std::vector<std::uint64_t> masks(count);
    for (std::size_t i = 0; i < count; ++i) masks[i] = valueMask(records[i]);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (!keep[i]) continue;
        for (std::size_t j = i + 1; j < count; ++j) {
            if (!keep[j] || (masks[i] & ~masks[j]) != 0) continue;
            if (sameLengthAndContained(records[i], records[j])) keep[j] = 0;
        }
    }
    return keep;
}

// +d_v_a +d_v_b +d_v_c +d_v_d +d_a_x +d_a_y ... +d_d_z >= 15
//   (the centre's four edges, then each branch node's edges to its further
//    nodes; smaller index first in each term)
void writeTreeRow(LineWriter& out, const std::list<int>& record) {
    int values[kRowBufferLength];
    std::fill(std::begin(values), std::end(values), -1);
    std::copy_n(record.begin(), std::min<std::size_t>(record.size(), kRowBufferLength), values);

    const int* header = values;
    const int centre = values[kBranches];
    const int* branch = values + kBranches + 1;
    const int* further = values + 2 * kBranches + 1;

    pairDistanceTerm<"+">(out, centre, branch[0]);
    for (int g = 1; g < kBranches; ++g) {
        out.character(' ');
        pairDistanceTerm<"+">(out, centre, branch[g]);
    }
    out.character(' ');
    int rhs = 1;
    for (int g = 0; g < kBranches; ++g) {
        rhs += header[g];
        for (int f = 1; f < header[g]; ++f) {
            pairDistanceTerm<"+">(out, branch[g], *further++);
            out.character(' ');
        }
    }
    out.text(">= ").number(rhs);
    out.endLine();
}

}  // namespace

void writeNeighbourhoodCuts(LineWriter& out, const Graph& graph, bool smallCentresOnly) {
    const int n = graph.nodeCount;
    if (n <= 0) return;

    TreeCollection collection{graph, {}, {}, static_cast<std::size_t>(n) * kStoreRecordsPerNode, {}, 0};
    collection.positions.resize(static_cast<std::size_t>(n));
    collection.stamp.assign(static_cast<std::size_t>(n), 0u);
    for (int x = 0; x < n; ++x) {
        const auto& around = graph.neighbours[static_cast<std::size_t>(x)];
        collection.positions[static_cast<std::size_t>(x)].assign(around.begin(), around.end());
    }

    collectTrees(collection, smallCentresOnly);
    const std::vector<char> keep = keptRecords(collection.records);
    for (std::size_t r = 0; r < collection.records.size(); ++r)
        if (keep[r]) writeTreeRow(out, collection.records[r]);
}

}  // namespace gridlp
