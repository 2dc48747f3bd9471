/*
 * Builds a status line from seconds, cost and bound and sends it straight to descriptor 2. A
 * ProgressLine keeps the mode it was built with, so setQuiet() must come before progressMode() is
 * asked. show() then rewrites, spaces out or drops lines, and shown_ records whether a live one is
 * left to erase.
 */
#include "common/progress_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unistd.h>
#include <utility>

namespace gridlp::cli {

namespace {

bool quietRun = false;

// One write(2) for the whole line: stdio's buffer of standard error would
// split it, and the line is written from the search's own thread.
void writeAll(const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // A write may take only part of the text, so the loop resumes after it; an error drops the
        // rest silently.
        const ssize_t done = ::write(2, data, left);
        if (done <= 0) return;
        data += done;
        left -= static_cast<std::size_t>(done);
    }
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// Back to the line's start and erase it.
constexpr const char* kClearLine = "\r\033[K";

}  // namespace

void setQuiet(bool quiet) { quietRun = quiet; }
bool quiet() { return quietRun; }

ProgressMode progressMode() {
    if (quietRun) return ProgressMode::Off;
    return ::isatty(2) ? ProgressMode::Live : ProgressMode::Plain;
}

std::string groupedNumber(double value) {
    char buffer[64];
    // The negated test also sends NaN this way; whole values below 1e15 are exact and fit a long
    // long.
    if (!(std::fabs(value) < 1e15) || value != std::floor(value)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
        return std::string(buffer, result.ptr);
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(std::fabs(value)));
    const std::string digits(buffer, result.ptr);
    std::string text = value < 0 ? "-" : "";
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A comma goes where a multiple of three digits remains: 1234567 has 6 left at k = 1 and 3
        // at k = 4.
        if (k > 0 && (digits.size() - k) % 3 == 0) text += ',';
        text += digits[k];
    }
    return text;
}

std::string ProgressLine::text(const std::string& label, double seconds, double cost, double bound) {
    std::string line = label + "  " + fixed(seconds, 1) + " s";
    if (cost >= 0.0) line += "  cost " + groupedNumber(cost);
    if (bound > 0.0) line += "  bound " + groupedNumber(bound);
    // Relative to cost: 1234 against 1100 gives 134 / 1234, or 10.9 %. A bound above the cost
    // shows 0.0.
    if (cost > 0.0 && bound > 0.0) line += "  gap " + fixed(std::max(0.0, (cost - bound) / cost * 100.0), 1) + " %";
    return line;
}

ProgressLine::ProgressLine(std::string label, ProgressMode mode) : label_(std::move(label)), mode_(mode) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::show(double seconds, double cost, double bound) {
    if (mode_ == ProgressMode::Off) return;
    if (mode_ == ProgressMode::Live) {
        writeAll(kClearLine + text(label_, seconds, cost, bound));
        shown_ = true;
        return;
    }
    const double interval = std::chrono::duration<double>(kPlainInterval).count();
    // lastPlain_ starts at 0, so a step shorter than 5 s prints no plain line.
    if (seconds < lastPlain_ + interval) return;
    lastPlain_ = seconds;
    writeAll("gridlp: " + text(label_, seconds, cost, bound) + "\n");
}

void ProgressLine::clear() {
    if (!shown_) return;
    writeAll(kClearLine);
    shown_ = false;
}

}  // namespace gridlp::cli
