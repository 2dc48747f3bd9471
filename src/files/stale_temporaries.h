// Temporary files that a killed writer left. A run ended before its rename
// (kill -9, a crash, a power cut) leaves ".NAME.tmp-PID-N-TIME" beside NAME:
// the writer's process ID, a counter and the time the file was named. A later
// run for the same NAME removes those whose writer is gone: no process has
// that ID any more (or only a zombie), or the process with that ID started
// after the file was named, so it is another process that reuses the ID.
// Age alone never counts: a long write may be hours old and still running.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace gridlp {

// ".NAME.tmp-": the start of every temporary name for NAME (the base name,
// shortened to leave room for the suffix).
std::string temporaryPrefix(const std::string& base);

// The full temporary name for NAME made by process `process`.
std::string temporaryName(const std::string& base, pid_t process, unsigned counter, long when);

// Whether name is prefix followed by "PID-N-TIME" in plain decimal and
// nothing else; sets process and when.
bool parseTemporaryName(std::string_view name, std::string_view prefix, long& process, long& when);

// Whether the process that named a temporary file at `when` is gone. When
// that cannot be told (no /proc), it is taken to be running.
bool writerGone(long process, long when);

// Removes the temporary files of prefix in the directory whose writer is
// gone. Failures are ignored: what cannot be listed or removed stays.
void removeStaleTemporaries(int directory, const std::string& prefix);

}  // namespace gridlp
