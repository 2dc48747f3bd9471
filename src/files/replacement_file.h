// A file while it is written (the model, a picture): a fresh temporary file
// beside the file it replaces, renamed over it only once everything is
// written, so that a failed run leaves the earlier file as it was. The replaced file's
// permissions and, where the process may set them, its owner and group carry
// over (set-user-ID and set-group-ID only with them). It is a new file: hard
// links to the earlier one keep the earlier text.
#pragma once

#include <string>

namespace gridlp {

class ReplacementFile {
public:
    enum class Step { None, Create, WriteProtected, Sync, Close, Rename };

    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Makes the temporary file for `replaced`. Returns 0 or an errno, with
    // failedStep() saying what failed: Create, or WriteProtected when the
    // earlier file is there but this process may not write it.
    int open(const std::string& replaced);
    int descriptor() const { return fd_; }

    // Syncs and closes the temporary file and renames it over the replaced
    // one. Returns 0 or an errno (failedStep(): Sync, Close or Rename); the
    // temporary file is gone either way.
    int commit();

    // Closes and removes the temporary file.
    void discard();

    Step failedStep() const { return failed_; }

private:
    int fail(Step step, int error);

    int directory_ = -1;
    bool directorySyncs_ = false;
    std::string base_;
    std::string temporary_;
    int fd_ = -1;
    Step failed_ = Step::None;
};

}  // namespace gridlp
