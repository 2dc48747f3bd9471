/*
 * Holds one process-wide size in an atomic, so one thread may change it while another reads it.
 */
#include "entry/model_buffer.h"

#include <atomic>

namespace gridlp {

namespace {
std::atomic<std::size_t> bufferSize{kModelBufferSize};
}

std::size_t modelBufferSize() { return bufferSize.load(std::memory_order_relaxed); }

void setModelBufferSize(std::size_t bytes) {
    bufferSize.store(bytes ? bytes : kModelBufferSize, std::memory_order_relaxed);
}

}  // namespace gridlp
