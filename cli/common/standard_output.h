// Standard output carries the answer of solve and layout: a write to it
// that fails, or its flush or close at the end, must fail the command, not
// end it with status 0 and the answer lost.
#pragma once

namespace gridlp::cli {

// Records the first failed write to standard output (errno's value);
// reported says that a message on standard error gave it already.
void noteStandardOutputFailure(int error, bool reported);

// Flushes and closes standard output at the end of a run: false when a
// write, the flush or the close failed, with "gridlp: cannot write the
// answer to standard output: REASON" on standard error unless a message gave
// it already.
bool finishStandardOutput();

}  // namespace gridlp::cli
