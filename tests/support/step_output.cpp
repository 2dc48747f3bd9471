#include "support/step_output.h"

#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace gridlp::testing {

std::vector<std::string> stepLines(const Matrix& matrix, const Step& step, bool fillGrid) {
    Graph graph = readGraph(matrix.values.data(), matrix.n, matrix.n, fillGrid);
    const int fd = ::memfd_create("gridlp-test-step", MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error("memfd_create failed");
    {
        LineWriter out(fd);
        step(out, graph);
        out.finish();
    }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (!text.empty() && text.back() != '\n') throw std::runtime_error("step left an unfinished line");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace gridlp::testing
