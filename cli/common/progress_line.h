// What a long step is doing, on standard error while it runs: on a terminal
// one line rewritten in place a few times a second and cleared at the end;
// elsewhere (a log file, a pipe) a plain line every few seconds at most;
// nothing under --quiet.
#pragma once

#include <chrono>
#include <string>

namespace gridlp::cli {

// --quiet: no progress lines at all. Errors and notes are still written.
void setQuiet(bool quiet);
bool quiet();

enum class ProgressMode { Off, Live, Plain };

// Off under --quiet, Live when standard error is a terminal, else Plain.
ProgressMode progressMode();

// One step's line, such as "search  3.2 s  cost 1,234  bound 1,100  gap 10.9 %".
class ProgressLine {
public:
    // Plain lines come at most this often, so that a log stays short.
    static constexpr std::chrono::seconds kPlainInterval{5};

    ProgressLine(std::string label, ProgressMode mode);
    ~ProgressLine();  // clears a live line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // cost < 0: no layout yet; bound <= 0: none yet. From one thread at a time.
    void show(double seconds, double cost, double bound);
    // Clears a live line, so that what is printed next starts a line of its own.
    void clear();

    // The line's text, without the rewriting.
    static std::string text(const std::string& label, double seconds, double cost, double bound);

private:
    std::string label_;
    ProgressMode mode_;
    bool shown_ = false;
    double lastPlain_ = 0.0;
};

// A whole number with thousands separators ("1,234,567"); other numbers
// to six significant digits.
std::string groupedNumber(double value);

}  // namespace gridlp::cli
