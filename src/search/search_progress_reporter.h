// Hands what a search has reached (SearchProgress) to the caller a few times
// a second, from a thread of its own, and once more at the end: the caller's
// progress callback sees the search without the search waiting on it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "search/search_progress.h"

namespace gridlp::search {

struct ProgressSnapshot {
    double seconds = 0.0;   // since the search began
    double bestCost = 0.0;  // infinity before there is a layout
    double lowerBound = 0.0;
    long long moves = 0;
    SearchProgress::Phase phase = SearchProgress::Bound;
};

class SearchProgressReporter {
public:
    using Report = std::function<void(const ProgressSnapshot&)>;

    // Every interval: often enough for a live line, seldom enough (at most
    // about 10 a second) that a slow callback costs the search nothing.
    static constexpr std::chrono::milliseconds kInterval{150};

    // No thread starts without a report to make.
    SearchProgressReporter(const SearchProgress& progress, std::chrono::steady_clock::time_point start, Report report);
    // Ends the thread; makes the final call if finish() has not.
    ~SearchProgressReporter();
    SearchProgressReporter(const SearchProgressReporter&) = delete;
    SearchProgressReporter& operator=(const SearchProgressReporter&) = delete;

    // Ends the thread, then makes the final call, on the caller's thread,
    // with what the search returns (its figures may be summed afresh).
    void finish(const ProgressSnapshot& last);

    // What the progress holds now.
    ProgressSnapshot snapshot() const;

private:
    void reportUntilStopped();
    void stopThread();

    const SearchProgress& progress_;
    const std::chrono::steady_clock::time_point start_;
    Report report_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace gridlp::search
