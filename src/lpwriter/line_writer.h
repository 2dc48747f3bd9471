// The one output path of a run: pieces of text and numbers go into a
// reusable buffer, which is handed to the file descriptor when it fills and,
// when the writer hands over each line, at every line end: then a line end is
// a flush, as buildLPFiles' callers may watch the file grow. A writer that
// hands over only full buffers makes a few large writes instead. No line is
// held whole unless a dialect transform needs it.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace gridlp {

// Room for the decimal text of any int, sign included.
inline constexpr std::size_t kIntTextRoom = 12;

// Plain decimal text of value at first ("-" for negatives); returns the end.
// The one int formatting of the model text: the line writer and the row
// templates both use it.
inline char* decimalText(char* first, int value) {
    return std::to_chars(first, first + kIntTextRoom, value).ptr;
}

// Appends the plain decimal text of value.
inline void appendDecimal(std::string& text, int value) {
    char digits[kIntTextRoom];
    text.append(digits, decimalText(digits, value));
}

// Rewrites each finished line before it reaches the file (the portable
// dialect). `line` holds one line without its '\n'; the transform appends
// the text to write, line breaks included, to `out`.
class LineTransform {
public:
    virtual ~LineTransform() = default;
    virtual void transformLine(std::string_view line, std::string& out) = 0;
    // Called once after the last line, for text a dialect appends at the end.
    virtual void finish(std::string& /*out*/) {}
};

// Thrown out of a run when the writer is set to stop at the first failure
// (the error-returning API); buildLPFiles never sets that, so its runs go on.
struct WriteStopped {
    int systemError;  // errno of the failed write, or ECANCELED
};

// When the buffered text goes to the descriptor: at every line end, or only
// when the buffer is full (and at the finish).
enum class Handoff { EachLine, WhenFull };

// The buffer of a writer that hands over each line: a line rarely fills it.
inline constexpr std::size_t kLineBufferSize = std::size_t{1} << 16;

class LineWriter {
public:
    explicit LineWriter(int fd, std::size_t bufferSize = kLineBufferSize, Handoff handoff = Handoff::EachLine);
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    LineWriter& text(std::string_view piece) {
        if (piece.size() > static_cast<std::size_t>(end_ - next_)) return textSlow(piece);
        // An empty view may hold a null pointer, which memcpy must not see.
        if (piece.empty()) return *this;
        std::memcpy(next_, piece.data(), piece.size());
        next_ += piece.size();
        return *this;
    }
    LineWriter& character(char ch) {
        if (next_ == end_) makeRoom(1);
        *next_++ = ch;
        return *this;
    }
    // Plain decimal, "-" for negatives.
    LineWriter& number(int value);
    LineWriter& number(long long value);
    // Six significant digits as printf's %g; "Infinity" for +infinity.
    LineWriter& weight(double value);
    // Ends the line: '\n'; a writer that hands over each line then sends the
    // buffer to the file. Either way a set cancel flag stops the run here.
    void endLine();
    // Text that may carry '\n' of its own (written without a flush), followed
    // by the line end.
    void textLine(std::string_view textWithBreaks);

    // Hands anything still buffered to the file (and the transform's tail).
    void finish();

    void setTransform(LineTransform* transform) { transform_ = transform; }
    void setStopOnFailure(bool stop) { stopOnFailure_ = stop; }
    void setCancelFlag(const volatile int* cancel) { cancel_ = cancel; }

    // Rows ended so far: each line end, and each '\n' inside textLine text.
    std::uint64_t linesEnded() const { return lines_; }
    std::uint64_t bytesWritten() const { return bytesWritten_; }
    // errno of the first failed write (0: none). Unless the writer stops on
    // failure, every later piece is still handed to the descriptor in turn,
    // so that an error that passes loses only the pieces it hit.
    int systemError() const { return systemError_; }

private:
    LineWriter& textSlow(std::string_view piece);
    void makeRoom(std::size_t bytes);
    void flushBuffer();
    void deliver(const char* data, std::size_t size);
    void writeAll(const char* data, std::size_t size);
    void fail(int error);

    int fd_;
    std::string buffer_;
    char* begin_;
    char* next_;
    char* end_;
    bool eachLine_;
    LineTransform* transform_ = nullptr;
    std::string transformed_;
    bool stopOnFailure_ = false;
    const volatile int* cancel_ = nullptr;
    std::uint64_t lines_ = 0;
    std::uint64_t bytesWritten_ = 0;
    int systemError_ = 0;
};

}  // namespace gridlp
