#include "lpwriter/line_writer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace gridlp {

namespace {
constexpr std::size_t kNumberRoom = 32;  // widest to_chars result we produce, with margin
}

LineWriter::LineWriter(int fd, std::size_t bufferSize, Handoff handoff)
    : fd_(fd), eachLine_(handoff == Handoff::EachLine) {
    buffer_.resize(std::max<std::size_t>(bufferSize, 2 * kNumberRoom));
    begin_ = buffer_.data();
    next_ = begin_;
    end_ = begin_ + buffer_.size();
}

LineWriter& LineWriter::textSlow(std::string_view piece) {
    if (!transform_) {
        if (!eachLine_) {
            // Large writes stay whole: the piece's head fills the buffer first.
            const std::size_t room = static_cast<std::size_t>(end_ - next_);
            std::memcpy(next_, piece.data(), room);
            next_ = end_;
            piece.remove_prefix(room);
        }
        flushBuffer();
        // A piece larger than the whole buffer goes straight to the file.
        if (piece.size() > buffer_.size()) {
            deliver(piece.data(), piece.size());
            return *this;
        }
    } else {
        makeRoom(piece.size());
    }
    std::memcpy(next_, piece.data(), piece.size());
    next_ += piece.size();
    return *this;
}

void LineWriter::makeRoom(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - next_) >= bytes) return;
    // Hands over what is finished: everything, or under a transform the whole
    // lines, the unfinished one moving to the front.
    flushBuffer();
    if (static_cast<std::size_t>(end_ - next_) >= bytes) return;
    // A transform needs the whole line at once, so the buffer grows with it.
    const std::size_t used = static_cast<std::size_t>(next_ - begin_);
    buffer_.resize(std::max(buffer_.size() * 2, used + bytes));
    begin_ = buffer_.data();
    next_ = begin_ + used;
    end_ = begin_ + buffer_.size();
}

LineWriter& LineWriter::number(int value) {
    makeRoom(kNumberRoom);
    next_ = decimalText(next_, value);
    return *this;
}

LineWriter& LineWriter::number(long long value) {
    makeRoom(kNumberRoom);
    next_ = std::to_chars(next_, end_, value).ptr;
    return *this;
}

LineWriter& LineWriter::weight(double value) {
    if (std::isinf(value) && value > 0) return text("Infinity");
    makeRoom(kNumberRoom);
    // to_chars with a precision in general format is printf's %.6g.
    next_ = std::to_chars(next_, end_, value, std::chars_format::general, 6).ptr;
    return *this;
}

void LineWriter::endLine() {
    character('\n');
    ++lines_;
    if (eachLine_) return flushBuffer();
    // No write may come for a whole buffer: the cancel flag is read here too.
    if (cancel_ && *cancel_) fail(ECANCELED);
}

void LineWriter::textLine(std::string_view textWithBreaks) {
    text(textWithBreaks);
    lines_ += static_cast<std::uint64_t>(
        std::count(textWithBreaks.begin(), textWithBreaks.end(), '\n'));
    endLine();
}

void LineWriter::finish() {
    flushBuffer();
    if (transform_) {
        transformed_.clear();
        transform_->finish(transformed_);
        if (!transformed_.empty()) deliver(transformed_.data(), transformed_.size());
    }
}

void LineWriter::flushBuffer() {
    if (next_ == begin_) return;
    if (transform_) {
        transformed_.clear();
        std::string_view pending(begin_, static_cast<std::size_t>(next_ - begin_));
        while (!pending.empty()) {
            const std::size_t lineEnd = pending.find('\n');
            if (lineEnd == std::string_view::npos) break;  // an unfinished line waits
            transform_->transformLine(pending.substr(0, lineEnd), transformed_);
            pending.remove_prefix(lineEnd + 1);
        }
        const std::size_t rest = pending.size();
        if (rest) std::memmove(begin_, pending.data(), rest);
        next_ = begin_ + rest;
        if (!transformed_.empty()) deliver(transformed_.data(), transformed_.size());
        return;
    }
    const std::size_t size = static_cast<std::size_t>(next_ - begin_);
    next_ = begin_;
    deliver(begin_, size);
}

void LineWriter::deliver(const char* data, std::size_t size) {
    if (cancel_ && *cancel_) fail(ECANCELED);
    writeAll(data, size);
}

void LineWriter::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                if (cancel_ && *cancel_) return fail(ECANCELED);
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A non-blocking descriptor that is full: wait until it takes more.
                if (cancel_ && *cancel_) return fail(ECANCELED);
                pollfd ready{fd_, POLLOUT, 0};
                if (::poll(&ready, 1, 100) < 0 && errno != EINTR) return fail(errno);
                continue;
            }
            return fail(errno);
        }
        if (written == 0) return fail(EIO);
        data += written;
        size -= static_cast<std::size_t>(written);
        bytesWritten_ += static_cast<std::uint64_t>(written);
    }
}

void LineWriter::fail(int error) {
    if (!systemError_) systemError_ = error;
    if (stopOnFailure_) throw WriteStopped{systemError_};
}

}  // namespace gridlp
