#include "files/replacement_file.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/stale_temporaries.h"

namespace gridlp {

namespace {

// Room a temporary name needs beyond its share of the base name.
constexpr std::size_t kSuffixRoom = 48;

// The directory of the file, opened so that it can be synced after the
// rename; search permission alone still lets the temporary file be made.
int openDirectory(const std::string& file, bool& syncs) {
    const std::size_t slash = file.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    syncs = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

}  // namespace

ReplacementFile::~ReplacementFile() {
    discard();
    if (directory_ >= 0) ::close(directory_);
}

int ReplacementFile::fail(Step step, int error) {
    failed_ = step;
    return error;
}

int ReplacementFile::open(const std::string& replaced) {
    const std::size_t slash = replaced.rfind('/');
    base_ = slash == std::string::npos ? replaced : replaced.substr(slash + 1);
    directory_ = openDirectory(replaced, directorySyncs_);
    if (directory_ < 0) return fail(Step::Create, errno);

    const long nameLimit = ::fpathconf(directory_, _PC_NAME_MAX);
    if (nameLimit > 0 && base_.size() > static_cast<std::size_t>(nameLimit)) return fail(Step::Create, ENAMETOOLONG);

    struct stat earlier{};
    const bool replacing = ::fstatat(directory_, base_.c_str(), &earlier, AT_SYMLINK_NOFOLLOW) == 0;
    if (replacing && ::faccessat(directory_, base_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        return fail(Step::WriteProtected, EACCES);

    // Never more open than the earlier file while the text goes in.
    const mode_t creationMode = replacing ? (earlier.st_mode & 0666) : 0666;
    std::string shortened = base_;
    const std::size_t room = nameLimit > static_cast<long>(kSuffixRoom) ? static_cast<std::size_t>(nameLimit) - kSuffixRoom : 0;
    if (shortened.size() > room) shortened.resize(room);
    // What a killed run for the same file left goes first: it may hold the
    // room this one needs.
    removeStaleTemporaries(directory_, temporaryPrefix(shortened));
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = temporaryName(shortened, ::getpid(), ++counter, static_cast<long>(std::time(nullptr)) + attempt);
        fd_ = ::openat(directory_, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creationMode);
        if (fd_ < 0 && errno != EEXIST) return fail(Step::Create, errno);
    }
    if (fd_ < 0) return fail(Step::Create, EEXIST);

    if (replacing) {
        if (::fchown(fd_, earlier.st_uid, earlier.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), earlier.st_gid);
        struct stat made{};
        mode_t mode = earlier.st_mode & 07777;
        if (::fstat(fd_, &made) == 0) {
            if (made.st_uid != earlier.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
            if (made.st_gid != earlier.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
        }
        ::fchmod(fd_, mode);
    }
    return 0;
}

int ReplacementFile::commit() {
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        const int error = errno;
        discard();
        return fail(Step::Sync, error);
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        const int error = errno;
        ::unlinkat(directory_, temporary_.c_str(), 0);
        return fail(Step::Close, error);
    }
    if (::renameat(directory_, temporary_.c_str(), directory_, base_.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(directory_, temporary_.c_str(), 0);
        return fail(Step::Rename, error);
    }
    // Makes the rename itself durable; a directory that cannot be synced is
    // no failure of the run.
    if (directorySyncs_) ::fsync(directory_);
    return 0;
}

void ReplacementFile::discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlinkat(directory_, temporary_.c_str(), 0);
}

}  // namespace gridlp
