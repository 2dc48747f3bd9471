#include "entry/run_lock.h"

namespace gridlp {

std::mutex& runLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace gridlp
