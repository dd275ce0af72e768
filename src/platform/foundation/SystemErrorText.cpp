/*
 * Chooses a localized text by error number and fills in the path; errors that come to the same
 * thing for the user share a key.
 */
#include "platform/foundation/SystemErrorText.h"

#include <cerrno>
#include <cstring>

#include "platform/foundation/LocalizedStrings.h"

namespace platform {

std::string causeOfSystemError(int error, const std::string& path) {
  // Stays null for a number not listed below, which selects the general text with strerror's words
  // as second argument.
  const char* key = nullptr;
  switch (error) {
    case ENOSPC: key = "SystemError_NoSpace"; break;
    case EDQUOT: key = "SystemError_QuotaUsedUp"; break;
    case EFBIG: key = "SystemError_FileTooLarge"; break;
    case EROFS: key = "SystemError_ReadOnly"; break;
    case EACCES:
    case EPERM: key = "SystemError_NotAllowed"; break;
    case ENOENT: key = "SystemError_Missing"; break;
    case ENOTDIR: key = "SystemError_NotAFolder"; break;
    case EIO: key = "SystemError_InputOutput"; break;
    // A vanished device, a stale file handle and a lost connection read alike.
    case ENODEV:
    case ENXIO:
    case ESTALE:
    case ENOTCONN: key = "SystemError_Gone"; break;
    default: break;
  }
  if (key) return localizedString(key, {path});
  return localizedString("SystemError_Other", {path, std::strerror(error)});
}

}  // namespace platform
