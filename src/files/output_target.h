// Where a text written whole goes (gridlp_write_model's model, the tool's
// pictures and files). A path names one of three things: a file that is
// replaced as a whole (through a temporary file beside it); something
// written in place (a device, a FIFO, a socket); or, through /dev/stdout,
// /dev/fd/N or /proc/self/fd/N, one of this process's open descriptors,
// which is written as it stands, its offset and append mode kept.
#pragma once

#include <functional>
#include <string>

namespace gridlp {

struct OutputTarget {
    enum class Kind { ReplaceFile, InPlace, Descriptor };
    Kind kind = Kind::ReplaceFile;
    // ReplaceFile: the file the model replaces once symbolic links are
    // followed (it need not exist yet). InPlace: what to open.
    std::string path;
    // InPlace: a FIFO, whose reader the open waits for.
    bool fifo = false;
    // InPlace: a regular file open in another process, truncated on opening.
    bool truncate = false;
    // Descriptor: the descriptor to write to.
    int descriptor = -1;
};

// Follows the symbolic links of path: a link is kept and the file it leads
// to is replaced; the target of a dangling link is created. Returns 0, or
// the errno that keeps the text from path (ELOOP for a cycle of links,
// EISDIR for a directory, EACCES for a link that cannot be followed). A
// missing directory shows later, when the temporary file cannot be made.
int resolveOutput(const std::string& path, OutputTarget& target);

// Opens an in-place target for writing; a FIFO without a reader is waited
// for, as a shell's redirection would, until cancelled() returns true (it is
// asked about every 20 ms). Returns 0 with fd set, or an errno (ECANCELED
// when cancelled).
int openInPlace(const OutputTarget& target, const std::function<bool()>& cancelled, int& fd);

// The same, stopping once *cancel becomes nonzero; with a null cancel it
// waits for a reader as long as it takes.
int openInPlace(const OutputTarget& target, const volatile int* cancel, int& fd);

}  // namespace gridlp
