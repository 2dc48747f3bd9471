/*
 * Hands out one process-wide mutex, built on first use.
 */
#include "entry/run_lock.h"

namespace gridlp {

std::recursive_mutex& runLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace gridlp
