// Text files the tool writes whole: the pictures, the JSON, the solvers'
// option and start files, saved solutions. They go the way the library's
// model goes (files/output_target.h, files/replacement_file.h).
#pragma once

#include <string>

namespace gridlp::cli {

// Writes text to path whole: into a temporary file beside it, synced and
// renamed over it, so that a failure leaves the earlier file as it was (its
// permissions, and its owner where this process may keep it, carry over; a
// write-protected file is refused). A symbolic link stays and the file it
// leads to is replaced. Devices and FIFOs are written in place (a FIFO waits
// for its reader); /dev/stdout, /dev/fd/N and /proc/self/fd/N are written
// through the open descriptor as it stands. A SIGINT or SIGTERM that arrives
// meanwhile ends the write (one that came before does not). False and
// errno's message in *error on failure.
bool writeTextFile(const std::string& path, const std::string& text, std::string* error);

// Opens path as writeTextFile would and leaves it as it was: the temporary
// file beside a replaced file is made and removed, a device is opened
// without waiting (a FIFO is not opened: that would wait for its reader),
// a descriptor must be open for writing. False and the reason in *error
// when the write would fail there.
bool probeTextFile(const std::string& path, std::string* error);

// Writes all of text to fd. False with errno set when a write fails, or
// EINTR when a SIGINT or SIGTERM arrives during it, so that a reader that
// never comes (a full pipe) keeps no signal waiting.
bool writeAllUnlessSignalled(int fd, const std::string& text);

}  // namespace gridlp::cli
