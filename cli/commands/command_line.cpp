/*
 * Wraps CLI11's parsing so that usage errors share one form and one exit status. An unknown first
 * word is caught before the parse; otherwise the parse runs the chosen callback, which leaves its
 * result in the shared exit status read at the end. The helpers search argv themselves, so an
 * error can show the usage of the subcommand named.
 */
#include "commands/command_line.h"

#include <cstdio>
#include <string>

#include "commands/exit_status.h"

namespace gridlp::cli {

namespace {

// CLI11's help, without the "Needs:" and "Excludes:" notes (the option
// descriptions say it in words).
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override {
        std::string text;
        // An explicit option text replaces all the rest, including the default and REQUIRED.
        if (!option->get_option_text().empty()) return " " + option->get_option_text();
        // A type size of 0 is a flag, which takes no value to describe.
        if (option->get_type_size() == 0) return text;
        if (!option->get_type_name().empty()) text += " " + option->get_type_name();
        if (!option->get_default_str().empty()) text += "=" + option->get_default_str();
        if (option->get_required()) text += " REQUIRED";
        return text;
    }
};

void useHelpFormatter(CLI::App& app) {
    const auto formatter = std::make_shared<HelpFormatter>();
    formatter->column_width(34);
    app.formatter(formatter);
    // Subcommands copy the formatter when they are created, so those already added need it set one
    // by one. The filter makes CLI11 list them all, not just the parsed ones.
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) sub->formatter(formatter);
}

// The subcommand the arguments named, or null.
const CLI::App* chosenSubcommand(const CLI::App& app, int argc, char** argv) {
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        for (int i = 1; i < argc; ++i)
            if (sub->check_name(argv[i])) return sub;
    return nullptr;
}

std::string usageLine(const CLI::App& app, const CLI::App* sub) {
    const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app.get_formatter());
    if (!formatter) return "Usage: gridlp [OPTIONS] SUBCOMMAND\n";
    return sub ? formatter->make_usage(sub, "gridlp " + sub->get_name()) : formatter->make_usage(&app, "gridlp");
}

// The first argument that is neither an option nor a known subcommand,
// when no subcommand was named.
std::string unknownCommand(const CLI::App& app, int argc, char** argv) {
    // Just the first argument is judged; an empty result leaves the rest to CLI11.
    if (argc < 2 || argv[1][0] == '-' || chosenSubcommand(app, argc, argv)) return {};
    return argv[1];
}

int usageError(const CLI::App& app, const CLI::App* sub, const std::string& message) {
    const std::string help = sub ? "gridlp " + sub->get_name() + " --help" : "gridlp --help";
    std::fprintf(stderr, "gridlp: %s\n%sTry '%s' for more information.\n", message.c_str(),
                 usageLine(app, sub).c_str(), help.c_str());
    return kExitBadInput;
}

}  // namespace

int runCommandLine(CLI::App& app, int argc, char** argv) {
    useHelpFormatter(app);
    if (const std::string unknown = unknownCommand(app, argc, argv); !unknown.empty())
        return usageError(app, nullptr, "unknown command '" + unknown + "'");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help and --version as exceptions too, told apart by their zero exit
        // code.
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            app.exit(error);  // --help or --version
            return kExitSuccess;
        }
        return usageError(app, chosenSubcommand(app, argc, argv), error.what());
    }
    return exitStatus();
}

}  // namespace gridlp::cli
