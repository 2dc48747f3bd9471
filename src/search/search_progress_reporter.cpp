#include "search/search_progress_reporter.h"

#include <system_error>
#include <utility>

namespace gridlp::search {

SearchProgressReporter::SearchProgressReporter(const SearchProgress& progress,
                                               std::chrono::steady_clock::time_point start, Report report)
    : progress_(progress), start_(start), report_(std::move(report)) {
    if (!report_) return;
    try {
        thread_ = std::thread([this] { reportUntilStopped(); });
    } catch (const std::system_error&) {
        // No thread to be had: the caller still gets the final call.
    }
}

SearchProgressReporter::~SearchProgressReporter() {
    if (!finished_) finish(snapshot());
}

ProgressSnapshot SearchProgressReporter::snapshot() const {
    ProgressSnapshot now;
    now.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    now.bestCost = progress_.bestCost();
    now.lowerBound = progress_.bound();
    now.moves = progress_.moves();
    now.phase = progress_.phase();
    return now;
}

void SearchProgressReporter::reportUntilStopped() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (wake_.wait_for(lock, kInterval, [this] { return stopping_; })) return;
        // The lock is held during the call: stopThread waits for it, so no
        // call runs once finish() has begun.
        report_(snapshot());
    }
}

void SearchProgressReporter::stopThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SearchProgressReporter::finish(const ProgressSnapshot& last) {
    if (finished_) return;
    finished_ = true;
    stopThread();
    if (report_) report_(last);
}

}  // namespace gridlp::search
