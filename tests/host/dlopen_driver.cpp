// Loads the library as a foreign program would and calls the C++ helpers
// through their exported (type-encoded) names, proving the ABI from outside
// the library's own build.
#include <dlfcn.h>

#include <cstdio>
#include <list>
#include <string>

namespace {

// Counts missing symbols and failed checks alike; main turns any count but 0 into exit status 1.
int failures = 0;

// Goes on after a failure, so that one run reports every check that fails.
void check(bool condition, const char* what) {
    if (!condition) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

// Function must be the pointer type that fits the symbol: the cast checks nothing, and the encoded
// name of a plain function does not hold its return type. A missing symbol is counted and comes
// back as null.
template <typename Function>
Function lookup(void* library, const char* name) {
    void* address = dlsym(library, name);
    if (!address) {
        std::printf("FAILED: symbol %s not exported\n", name);
        ++failures;
    }
    return reinterpret_cast<Function>(address);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    // RTLD_NOW resolves the library's function references here, so a missing dependency fails at
    // load and not in the middle of a check.
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::printf("FAILED: %s\n", dlerror());
        return 1;
    }
    using IsInList = bool (*)(int, std::list<int>&);
    using AreListsEqual = bool (*)(std::list<int>&, std::list<int>&);
    using IntToString = std::string (*)(int const&);
    // The encoded names spell out libstdc++'s __cxx11 list, so this driver must be built with the
    // same standard library and string ABI as the library.
    auto isInList = lookup<IsInList>(library, "_Z8isInListiRNSt7__cxx114listIiSaIiEEE");
    auto areListsEqual =
        lookup<AreListsEqual>(library, "_Z13areListsEqualRNSt7__cxx114listIiSaIiEEES3_");
    auto intToString = lookup<IntToString>(library, "_Z11intToStringB5cxx11RKi");
    // A failed lookup left a null pointer, which the checks below would call.
    if (failures) return 1;

    std::list<int> oneTwoThree{1, 2, 3}, threeOneTwo{3, 1, 2}, oneThree{1, 3}, empty;
    std::list<int> oneOneTwo{1, 1, 2}, oneTwoTwo{1, 2, 2};
    check(isInList(3, oneTwoThree), "isInList(3, {1,2,3})");
    check(!isInList(4, oneTwoThree), "!isInList(4, {1,2,3})");
    check(!isInList(0, empty), "!isInList(0, {})");
    check(areListsEqual(oneTwoThree, threeOneTwo), "areListsEqual({1,2,3}, {3,1,2})");
    check(!areListsEqual(oneThree, oneTwoThree), "!areListsEqual({1,3}, {1,2,3})");
    // Same length and same values but different repeat counts: the expected answer is true, so
    // repeats are not told apart.
    check(areListsEqual(oneOneTwo, oneTwoTwo), "areListsEqual({1,1,2}, {1,2,2})");
    check(areListsEqual(empty, empty), "areListsEqual({}, {})");
    // The least int is written as a difference because 2147483648 does not fit an int before the
    // minus is applied.
    const int values[] = {0, 42, -7, -2147483647 - 1, 2147483647};
    const char* texts[] = {"0", "42", "-7", "-2147483648", "2147483647"};
    for (int k = 0; k < 5; ++k) check(intToString(values[k]) == texts[k], texts[k]);

    // Hidden internals must not be reachable.
    check(dlsym(library, "_ZN6gridlp9readGraphEPKdiib") == nullptr, "readGraph is hidden");

    dlclose(library);
    if (failures) return 1;
    std::printf("dlopen driver: all checks passed\n");
    return 0;
}
