/*
 * Writes a text to one of three kinds of target, which resolveOutput picks from the path: an open
 * descriptor, something written in place, or a file replaced through a temporary one. The three
 * ways share one write loop, and each is given the signal count from the start of the whole
 * operation, so that a signal during the opening stops the write as well. Failures pass through
 * fail, which sets both the message and errno. The probe takes the same decision and opens what it
 * can without writing any text.
 */
#include "common/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/signals.h"
#include "files/output_target.h"
#include "files/replacement_file.h"

namespace gridlp::cli {

namespace {

// A signal counts when the count has moved past signalsBefore, the count
// when the whole write began.
bool signalledSince(int signalsBefore) { return cancelSignalCount() != signalsBefore; }

// Writes may be partial, so done moves on by what each one took. An empty text succeeds without a
// write and without a look at the signals.
bool writeAllSince(int fd, const std::string& text, int signalsBefore) {
    std::size_t done = 0;
    while (done < text.size()) {
        if (signalledSince(signalsBefore)) {
            errno = EINTR;
            return false;
        }
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        // Back to the loop's top, where a counted SIGINT or SIGTERM ends the write; after an
        // interruption by some other signal the same bytes are tried again.
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // A write that returns 0 sets no errno, so the caller would read a stale one.
            if (put == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool fail(int reason, std::string* error) {
    if (error) *error = std::strerror(reason);
    // Set last, as building the message may itself change errno.
    errno = reason;
    return false;
}

bool replaceFile(const OutputTarget& target, const std::string& text, int signalsBefore, std::string* error) {
    ReplacementFile file;
    if (const int reason = file.open(target.path)) return fail(reason, error);
    if (!writeAllSince(file.descriptor(), text, signalsBefore)) {
        // Kept before discard, whose own system calls could replace the reason.
        const int reason = errno;
        file.discard();
        return fail(reason, error);
    }
    if (const int reason = file.commit()) return fail(reason, error);
    return true;
}

bool writeInPlace(const OutputTarget& target, const std::string& text, int signalsBefore, std::string* error) {
    int fd = -1;
    // The callback lets the opening give up when a signal comes; its ECANCELED is turned into the
    // EINTR that an interrupted write gives.
    if (const int reason = openInPlace(target, [signalsBefore] { return signalledSince(signalsBefore); }, fd))
        return fail(reason == ECANCELED ? EINTR : reason, error);
    if (!writeAllSince(fd, text, signalsBefore)) {
        const int reason = errno;
        ::close(fd);
        return fail(reason, error);
    }
    if (::close(fd) != 0) return fail(errno, error);
    return true;
}

// Standard output goes after what stdio holds for it.
bool writeToDescriptor(int fd, const std::string& text, int signalsBefore, std::string* error) {
    if (fd == STDOUT_FILENO) std::fflush(stdout);
    if (!writeAllSince(fd, text, signalsBefore)) return fail(errno, error);
    return true;
}

}  // namespace

bool writeTextFile(const std::string& path, const std::string& text, std::string* error) {
    // Taken before the path is resolved: if one signal came earlier the count is 1 here, and only
    // a change to 2 stops this write.
    const int signalsBefore = cancelSignalCount();
    OutputTarget target;
    if (const int reason = resolveOutput(path, target)) return fail(reason, error);
    switch (target.kind) {
    case OutputTarget::Kind::Descriptor:
        return writeToDescriptor(target.descriptor, text, signalsBefore, error);
    case OutputTarget::Kind::InPlace:
        return writeInPlace(target, text, signalsBefore, error);
    case OutputTarget::Kind::ReplaceFile:
        break;
    }
    return replaceFile(target, text, signalsBefore, error);
}

bool probeTextFile(const std::string& path, std::string* error) {
    OutputTarget target;
    if (const int reason = resolveOutput(path, target)) return fail(reason, error);
    switch (target.kind) {
    case OutputTarget::Kind::Descriptor: {
        const int flags = ::fcntl(target.descriptor, F_GETFL);
        if (flags < 0) return fail(errno, error);
        // Write-only and read-write descriptors both pass.
        if ((flags & O_ACCMODE) == O_RDONLY) return fail(EBADF, error);
        return true;
    }
    case OutputTarget::Kind::InPlace: {
        if (target.fifo) return true;
        // Neither O_CREAT nor O_TRUNC is given, so the probe makes nothing and cuts nothing off.
        const int fd = ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return fail(errno, error);
        ::close(fd);
        return true;
    }
    case OutputTarget::Kind::ReplaceFile:
        break;
    }
    ReplacementFile file;
    if (const int reason = file.open(target.path)) return fail(reason, error);
    file.discard();
    return true;
}

// The count is read at the call, so a signal handled before it does not stop the write.
bool writeAllUnlessSignalled(int fd, const std::string& text) { return writeAllSince(fd, text, cancelSignalCount()); }

}  // namespace gridlp::cli
