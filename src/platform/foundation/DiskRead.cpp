#include "platform/foundation/DiskRead.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace platform {
namespace {

std::mutex g_faultMutex;
DiskReadFault g_fault;  // guarded by g_faultMutex

int injectedFault(const std::string& path, std::uint64_t offset, std::size_t bytes) {
  DiskReadFault fault;
  {
    std::lock_guard lock(g_faultMutex);
    fault = g_fault;
  }
  return fault ? fault(path, offset, bytes) : 0;
}

}  // namespace

bool readFileAt(int fd, std::uint64_t offset, void* into, std::size_t bytes, const std::string& path) {
  if (const int fault = injectedFault(path, offset, bytes); fault != 0) {
    errno = fault;
    return false;
  }
  auto* at = static_cast<unsigned char*>(into);
  while (bytes > 0) {
    const ssize_t n = ::pread(fd, at, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    at += n;
    offset += static_cast<std::uint64_t>(n);
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

void failDiskReads(DiskReadFault fault) {
  std::lock_guard lock(g_faultMutex);
  g_fault = std::move(fault);
}

}  // namespace platform
