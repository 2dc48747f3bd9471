// Replays the saved inputs of every fuzz target through its entry point, in
// builds without libFuzzer: each directory of the corpus root is the corpus
// of the entry of the same name, and each file in it one input. A failed
// check ends the process (as under the fuzzer); a directory without an
// entry point is an error, so that no saved input is passed over.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "fuzz_support.h"

extern "C" {
int gridlp_replay_write_model(const std::uint8_t* data, std::size_t size);
int gridlp_replay_matrix_reader(const std::uint8_t* data, std::size_t size);
int gridlp_replay_edges_reader(const std::uint8_t* data, std::size_t size);
int gridlp_replay_dot_reader(const std::uint8_t* data, std::size_t size);
int gridlp_replay_graphml_reader(const std::uint8_t* data, std::size_t size);
int gridlp_replay_gml_reader(const std::uint8_t* data, std::size_t size);
int gridlp_replay_pajek_reader(const std::uint8_t* data, std::size_t size);
int gridlp_replay_solution_reader(const std::uint8_t* data, std::size_t size);
}

namespace {

struct Entry {
    const char* corpus;
    int (*testOneInput)(const std::uint8_t*, std::size_t);
};

constexpr Entry kEntries[] = {
    {"write_model", gridlp_replay_write_model},       {"matrix_reader", gridlp_replay_matrix_reader},
    {"edges_reader", gridlp_replay_edges_reader},     {"dot_reader", gridlp_replay_dot_reader},
    {"graphml_reader", gridlp_replay_graphml_reader}, {"solution_reader", gridlp_replay_solution_reader},
    {"gml_reader", gridlp_replay_gml_reader},         {"pajek_reader", gridlp_replay_pajek_reader},
};

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> sortedEntries(const std::string& directory) {
    std::vector<std::string> names = gridlp::fuzzing::directoryEntries(directory);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !isDirectory(argv[1])) {
        std::fprintf(stderr, "usage: gridlp_corpus_replay CORPUS_ROOT\n");
        return 2;
    }
    const std::string root = argv[1];
    int inputs = 0;
    int corpora = 0;
    for (const std::string& name : sortedEntries(root)) {
        const std::string directory = root + "/" + name;
        if (!isDirectory(directory)) continue;
        const auto entry = std::find_if(std::begin(kEntries), std::end(kEntries),
                                        [&](const Entry& e) { return name == e.corpus; });
        if (entry == std::end(kEntries)) {
            std::fprintf(stderr, "gridlp_corpus_replay: no entry point for the corpus %s\n", directory.c_str());
            return 1;
        }
        int count = 0;
        for (const std::string& file : sortedEntries(directory)) {
            const std::string path = directory + "/" + file;
            if (isDirectory(path)) continue;
            const std::string bytes = gridlp::fuzzing::readFile(path);
            entry->testOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++count;
        }
        std::printf("%s: %d inputs replayed\n", name.c_str(), count);
        inputs += count;
        ++corpora;
    }
    if (corpora != static_cast<int>(std::size(kEntries))) {
        std::fprintf(stderr, "gridlp_corpus_replay: %d corpus directories for %zu entry points\n", corpora,
                     std::size(kEntries));
        return 1;
    }
    std::printf("%d inputs of %d corpora replayed, none failed\n", inputs, corpora);
    return 0;
}
