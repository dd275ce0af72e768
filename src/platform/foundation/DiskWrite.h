#pragma once
// Writing a file's bytes so that a test can see the disk take its time or refuse them, as a slow
// or failing USB stick does. Any thread.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Writes all the bytes to the open file (writeAll). False, errno set, when the file takes no
// more. `path` names the file for the fault hook.
bool writeToFile(int fd, std::string_view bytes, const std::string& path);

// Asked before each write with its path and length, on the writing thread: it may take its time
// (a slow disk holds the writer in the kernel just so), and an errno makes that write fail with
// it, 0 lets it through; empty: none is held or fails. For tests.
using DiskWriteFault = std::function<int(const std::string& path, std::size_t bytes)>;
void failDiskWrites(DiskWriteFault fault);

}  // namespace platform
