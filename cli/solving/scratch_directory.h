// The directory of one `solve` run in $TMPDIR (else /tmp), gridlp-solve-XXXXXX,
// for the model and the solver's files; removed when the run ends. A run
// killed by SIGKILL cannot remove it, so each directory names its owner (an
// "owner" file: PID and the process's start time) and later runs remove the
// ones whose owner is gone.
#pragma once

#include <string>

namespace gridlp::cli {

class ScratchDirectory {
public:
    // Makes the directory under parent; ok() tells whether it worked.
    explicit ScratchDirectory(std::string parent);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    bool ok() const { return !path_.empty(); }
    // Why it could not be made: "cannot create a temporary directory in /x
    // (TMPDIR): No such file or directory".
    const std::string& error() const { return error_; }
    std::string file(const char* name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    // The directory it was made in.
    const std::string& parent() const { return parent_; }

private:
    std::string parent_;
    std::string path_;
    std::string error_;
};

// $TMPDIR when set and not empty, else /tmp.
std::string scratchParent();

// Removes the scratch directories under parent whose owning process is gone
// (no such PID, or a PID reused by a process that started later). Only
// directories named gridlp-solve-*, owned by this user, with an owner file,
// holding nothing but the files a run writes. Returns how many it removed.
int removeAbandonedScratch(const std::string& parent);

// "PID STARTTIME" of a process from /proc, or "" when it does not exist.
std::string processIdentity(long pid);

}  // namespace gridlp::cli
