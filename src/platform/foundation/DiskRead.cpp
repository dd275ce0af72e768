/*
 * Asks a process-wide fault hook once for the whole span, then repeats pread until the span is
 * full.
 */
#include "platform/foundation/DiskRead.h"

#include <unistd.h>

#include <cerrno>

#include "platform/foundation/FaultHook.h"

namespace platform {
namespace {

FaultHook<std::string, std::uint64_t, std::size_t> g_fault;

}  // namespace

bool readFileAt(int fd, std::uint64_t offset, void* into, std::size_t bytes, const std::string& path) {
  if (const int fault = g_fault(path, offset, bytes); fault != 0) {
    errno = fault;
    return false;
  }
  auto* at = static_cast<unsigned char*>(into);
  while (bytes > 0) {
    const ssize_t n = ::pread(fd, at, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // pread reports the file's end without setting errno, so one is supplied.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    // After 60 of 100 bytes from offset 0, the next pass asks for 40 at 60.
    at += n;
    offset += static_cast<std::uint64_t>(n);
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

void failDiskReads(DiskReadFault fault) { g_fault.set(std::move(fault)); }

}  // namespace platform
