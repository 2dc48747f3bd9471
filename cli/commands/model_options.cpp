/*
 * Binds the model options to a ModelOptionValues during parsing, then turns the filled struct into
 * the gridlp_options the library takes. The parser keeps references into the struct, so it must
 * outlive the parsing, and toGridlpOptions belongs after it. Because --cuts and the family
 * switches exclude each other, the conversion can test the switches first and ignore cuts when one
 * is set.
 */
#include "commands/model_options.h"

#include <map>

namespace gridlp::cli {

namespace {

// cutMode for each --cuts value; "none" takes a mode outside 0 to 3, which
// selects the base model alone.
const std::map<std::string, int> kCutModes = {
    {"default", 0}, {"all", 2}, {"triangles", 3}, {"none", -1}};

}  // namespace

void addModelOptions(CLI::App* command, ModelOptionValues& values) {
    const std::string group = "Model";
    CLI::Option* cuts =
        command->add_option("--cuts", values.cuts,
                            "Cut families: default, all, none (base model only) or triangles (triangle rows only); not with the switches below")
            ->check(CLI::IsMember({"default", "all", "none", "triangles"}))
            ->default_str("default")
            ->group(group);
    // The table lasts only for this call, but the bools it points at belong to values, which the
    // parser writes to later.
    const struct {
        const char* flag;
        bool* value;
        const char* help;
    } switches[] = {
        {"--symmetry", &values.symmetry, "symmetry-breaking rows"},
        {"--stars", &values.stars, "star distance cuts"},
        {"--triangles", &values.triangles, "triangle inequality rows"},
        {"--cliques", &values.cliques, "clique cuts"},
        {"--five-cycles", &values.fiveCycles, "five-cycle cuts"},
        {"--neighbourhood", &values.neighbourhood, "neighbourhood tree cuts"},
    };
    // One excludes call is enough: CLI11 records the exclusion on both options.
    for (const auto& entry : switches)
        command->add_flag(entry.flag, *entry.value, entry.help)->excludes(cuts)->group("Cut families (any of these writes exactly those named)");
    command->add_flag("--fill-grid", values.fillGrid, "Fill every grid cell, adding nodes without edges")
        ->group(group);
    command->add_option("--dialect", values.dialect,
                        "Model text: exact, or portable for readers that refuse it (CBC, GLPK)")
        ->check(CLI::IsMember({"exact", "portable"}))
        ->default_str("exact")
        ->group(group);
}

gridlp_options toGridlpOptions(const ModelOptionValues& values) {
    gridlp_options options;
    // Defaults go in first, so that fields not set below, grid and cancel among them, hold the
    // library's values.
    gridlp_default_options(&options);
    const bool anySwitch = values.symmetry || values.stars || values.triangles || values.cliques ||
                           values.fiveCycles || values.neighbourhood;
    // With --stars and --cliques, cutMode is 1, those two fields are set and the other four
    // cleared, whatever the defaults were.
    if (anySwitch) {
        options.cutMode = 1;
        options.optSymmetry = values.symmetry;
        options.optStarCuts = values.stars;
        options.optTriangleRows = values.triangles;
        options.optCliqueCuts = values.cliques;
        options.optFiveNodeCuts = values.fiveCycles;
        options.optNeighbourhoodCuts = values.neighbourhood;
    } else {
        const auto mode = kCutModes.find(values.cuts);
        // A name outside the table, possible only when the struct was filled without the parser's
        // check, counts as default.
        options.cutMode = mode != kCutModes.end() ? mode->second : 0;
    }
    options.fillGrid = values.fillGrid;
    options.dialect = values.dialect == "portable" ? GRIDLP_DIALECT_PORTABLE : GRIDLP_DIALECT_EXACT;
    return options;
}

}  // namespace gridlp::cli
