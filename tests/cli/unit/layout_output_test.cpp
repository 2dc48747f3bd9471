// The files solve and layout write (--svg, --dot, --save-solution): a write
// that fails part way must leave the earlier file as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "output/layout_output.h"

namespace gridlp::cli {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> entries(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    while (dirent* entry = dir ? ::readdir(dir) : nullptr)
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
    if (dir) ::closedir(dir);
    return names;
}

TEST(WriteTextFile, AWriteCutShortLeavesTheEarlierFileWhole) {
    char pattern[] = "/tmp/gridlp-output-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string directory = pattern, path = directory + "/picture.svg";
    const std::string earlier = "<svg>the earlier picture</svg>\n";
    std::ofstream(path) << earlier;
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    // Past a file-size limit of 11 bytes the write fails with EFBIG.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{11, 11};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool written = writeTextFile(path, std::string(4096, 'x'), &error);
        ::_exit(written ? 0 : error.empty() ? 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: the write succeeded, 2: it failed without a reason";
    EXPECT_EQ(readFile(path), earlier);
    EXPECT_EQ(entries(directory), std::vector<std::string>{"picture.svg"});

    // Without the limit the new text replaces it, with the same permissions.
    std::string error;
    ASSERT_TRUE(writeTextFile(path, "<svg/>\n", &error)) << error;
    EXPECT_EQ(readFile(path), "<svg/>\n");
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(directory), std::vector<std::string>{"picture.svg"});
    std::system(("rm -rf '" + directory + "'").c_str());
}

}  // namespace
}  // namespace gridlp::cli
