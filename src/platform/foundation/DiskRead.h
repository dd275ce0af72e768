#pragma once
// Reading a file's bytes so that a failing disk shows: a read error is the caller's to see, never
// taken for the file's end or for bytes that are not there. Any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Reads exactly `bytes` bytes of the open file from `offset`. False, errno set, when the disk
// answered with an error, or EIO when the file ended before them (it is shorter than its length
// said: what is on the disk is not what the system reported). `path` names the file for the
// fault hook.
bool readFileAt(int fd, std::uint64_t offset, void* into, std::size_t bytes, const std::string& path);

// Asked before each read with its path and span: an errno makes that read fail with it, as a
// failing disk or a foreign file system fails it, 0 lets it through; empty: none fail. For
// tests, which see through it what the program does with bytes the disk would not give.
using DiskReadFault = std::function<int(const std::string& path, std::uint64_t offset, std::size_t bytes)>;
void failDiskReads(DiskReadFault fault);

}  // namespace platform
