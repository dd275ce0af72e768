#include "camera/naming/CaptureFileNaming.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"

namespace {

constexpr const char* kCaptureDateTimePattern = "yyyyMMdd_HHmmss";

// Room kept after the prefix in a file name: a date-time text (15), a collision suffix and an
// extension, or a serial that has run past four digits.
constexpr std::size_t kLongestNameTail = 32;

// Serials tried past the scanned one before giving up; each try is one failed open().
constexpr int kMaxNameTries = 10000;

// The serial a name stands for under `prefix`, or none.
std::optional<int> serialOfName(std::string_view name, std::string_view prefix) {
  const std::size_t l = prefix.size();
  if (name.size() < l + 5 || name.substr(0, l) != prefix) return std::nullopt;
  int value = 0;
  for (std::size_t i = l; i < l + 4; ++i) {
    if (!funcCompareWithDiginumber(name.substr(i, 1))) return std::nullopt;
    value = value * 10 + (name[i] - '0');
  }
  if (name[l + 4] != '.') return std::nullopt;
  return value;
}

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Whether something other than a folder lies anywhere below `dirFd`; stops at the first one.
// The descriptor is consumed.
bool holdsAnyNonFolder(int dirFd) {
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return false;
  }
  bool found = false;
  while (!found) {
    const dirent* entry = ::readdir(dir);
    if (!entry) break;
    if (isDotOrDotDot(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      found = true;
      break;
    }
    const int child = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child >= 0) found = holdsAnyNonFolder(child);
  }
  ::closedir(dir);
  return found;
}

std::string baseName(const CaptureFileRequest& request, const std::string& prefix, int serial,
                     const std::string& dateTime, int collision) {
  std::string base;
  if (request.namedBy == CaptureNamedBy::SerialNumber) {
    base = platform::format("%s%04d", prefix.c_str(), serial);
  } else {
    base = (request.prefixWithDateTime ? prefix : std::string()) + dateTime;
    if (collision > 1) base += platform::format("_%d", collision);
  }
  return request.folder + "/" + base + request.extension;
}

}  // namespace

std::string funcGetCurrentDateTimeStringForCapture() {
  return platform::formatCurrentLocalDate(kCaptureDateTimePattern);
}

std::string funcFindDateTimeWithPrefix() { return platform::formatCurrentLocalDate(kCaptureDateTimePattern); }

bool funcCompareWithDiginumber(std::string_view text) {
  return text.size() == 1 && text[0] >= '0' && text[0] <= '9';
}

std::string funcGetSnapshotSubFileTypeFromOutputFormat(const std::string& outputFormat) {
  switch (platform::intValue(outputFormat)) {
    case 1: return ".bmp";
    case 2: return ".png";
    case 3: return ".tiff";
    default: return ".jpg";
  }
}

int funcFindSerialNumberWithPrefix(const std::string& folder, const std::string& prefix) {
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return 0;
  DIR* dir = ::fdopendir(folderFd);
  if (!dir) {
    ::close(folderFd);
    return 0;
  }
  int highest = -1;
  while (const dirent* entry = ::readdir(dir)) {
    if (isDotOrDotDot(entry->d_name)) continue;
    // A path below a subfolder starts with the subfolder's name, and the prefix, digits and
    // dot never hold a "/": it counts exactly when that name does, so only such a name
    // matters, wherever it lies.
    const std::optional<int> serial = serialOfName(entry->d_name, prefix);
    if (!serial || *serial <= highest) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int child = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0 || !holdsAnyNonFolder(child)) continue;
    }
    // A link is not followed; it still holds its name, so it counts.
    highest = *serial;
  }
  ::closedir(dir);
  return highest + 1;
}

CapturePrefix sanitizeCapturePrefix(std::string_view prefix) {
  CapturePrefix result;
  std::string& text = result.text;
  for (const char c : prefix)
    if (c != '/' && c != '\0') text += c;
  for (std::size_t at = text.find(".."); at != std::string::npos; at = text.find(".."))
    text.erase(at, 2);
  const std::size_t limit = NAME_MAX - kLongestNameTail;
  if (text.size() > limit) {
    std::size_t cut = limit;
    // Never end inside a multi-byte character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  result.changed = text != prefix;
  return result;
}

std::string nextCaptureFilePath(const CaptureFileRequest& request) {
  const std::string prefix = sanitizeCapturePrefix(request.prefix).text;
  if (request.namedBy == CaptureNamedBy::SerialNumber)
    return baseName(request, prefix, funcFindSerialNumberWithPrefix(request.folder, prefix), {}, 1);
  return baseName(request, prefix, 0, funcFindDateTimeWithPrefix(), 1);
}

bool createFileExclusively(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::optional<std::string> createNextCaptureFile(const CaptureFileRequest& request) {
  const CapturePrefix prefix = sanitizeCapturePrefix(request.prefix);
  if (prefix.changed)
    platform::systemLog(platform::format("<* Capture file name: prefix \"%s\" used as \"%s\" *>",
                                         request.prefix.c_str(), prefix.text.c_str()));
  // A capture must not be lost because the output folder was never made or was removed.
  if (!platform::isDirectory(request.folder)) platform::createDirectories(request.folder);
  const bool bySerial = request.namedBy == CaptureNamedBy::SerialNumber;
  const int firstSerial = bySerial ? funcFindSerialNumberWithPrefix(request.folder, prefix.text) : 0;
  const std::string dateTime = bySerial ? std::string() : funcFindDateTimeWithPrefix();
  for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
    const std::string path = baseName(request, prefix.text, firstSerial + attempt, dateTime, attempt + 1);
    if (createFileExclusively(path)) return path;
    if (errno != EEXIST) break;
  }
  platform::systemLog(platform::format("<* Capture file name: no new file in \"%s\" *>", request.folder.c_str()));
  return std::nullopt;
}
