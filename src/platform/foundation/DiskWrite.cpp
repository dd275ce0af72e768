/*
 * Puts a process-wide fault hook in front of writeAll, whose result passes through.
 */
#include "platform/foundation/DiskWrite.h"

#include <cerrno>

#include "platform/foundation/FaultHook.h"
#include "platform/foundation/FileManager.h"

namespace platform {
namespace {

FaultHook<std::string, std::size_t> g_fault;

}  // namespace

bool writeToFile(int fd, std::string_view bytes, const std::string& path) {
  // Asked once, before any byte goes out, so a refused call writes nothing.
  if (const int fault = g_fault(path, bytes.size()); fault != 0) {
    errno = fault;
    return false;
  }
  return writeAll(fd, bytes);
}

void failDiskWrites(DiskWriteFault fault) { g_fault.set(std::move(fault)); }

}  // namespace platform
