#include "camera/naming/CaptureFileNaming.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>
#include <set>

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"

namespace {

constexpr const char* kCaptureDateTimePattern = "yyyyMMdd_HHmmss";

// Room kept after the prefix in a file name: a date-time text (15), a collision suffix and an
// extension, or a serial that has run past four digits.
constexpr std::size_t kLongestNameTail = 32;

// Names tried past the first before giving up; each try is one refused rename.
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

namespace {

std::mutex g_namingMutex;
std::multiset<std::string> g_promised;  // guarded by g_namingMutex

// Whether anything (a file, a folder, a link to nothing) has the name. A look that fails counts
// as taken, but for a folder that is not there (or is a file): nothing has a name in it.
bool nameExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// The highest serial promised for the prefix in the folder, or -1; g_namingMutex held.
int highestPromisedSerial(const std::string& folder, const std::string& prefix) {
  const std::string start = folder + "/";
  int highest = -1;
  for (const std::string& path : g_promised) {
    if (path.compare(0, start.size(), start) != 0 || path.find('/', start.size()) != std::string::npos) continue;
    if (const std::optional<int> serial = serialOfName(std::string_view(path).substr(start.size()), prefix))
      highest = std::max(highest, *serial);
  }
  return highest;
}

// The names a capture may take, in the order it tries them; g_namingMutex held while used.
class NameCandidates {
 public:
  explicit NameCandidates(const CaptureNaming& naming) : naming_(naming) {
    if (naming.promise) return;
    const CapturePrefix prefix = sanitizeCapturePrefix(naming.request.prefix);
    if (prefix.changed)
      platform::systemLog(platform::format("<* Capture file name: prefix \"%s\" used as \"%s\" *>",
                                           naming.request.prefix.c_str(), prefix.text.c_str()));
    prefix_ = prefix.text;
    if (naming.request.namedBy == CaptureNamedBy::SerialNumber)
      firstSerial_ = std::max(funcFindSerialNumberWithPrefix(naming.request.folder, prefix_),
                              highestPromisedSerial(naming.request.folder, prefix_) + 1);
    else
      dateTime_ = funcFindDateTimeWithPrefix();
  }

  std::string at(int attempt) const {
    if (naming_.promise) return numberedCaptureName(naming_.promise->path(), attempt + 1);
    return baseName(naming_.request, prefix_, firstSerial_ + attempt, dateTime_, attempt + 1);
  }
  // A name promised to another capture is not taken; the capture's own promised name is.
  bool isFree(int attempt, const std::string& path) const {
    return (naming_.promise && attempt == 0) || g_promised.count(path) == 0;
  }

 private:
  const CaptureNaming& naming_;
  std::string prefix_;
  int firstSerial_ = 0;
  std::string dateTime_;
};

}  // namespace

std::string numberedCaptureName(const std::string& path, int n) {
  if (n < 2) return path;
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const std::size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : path.size();
  return path.substr(0, cut) + platform::format("_%d", n) + path.substr(cut);
}

CaptureNamePromise& CaptureNamePromise::operator=(CaptureNamePromise&& other) noexcept {
  if (this != &other) {
    release();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

void CaptureNamePromise::release() {
  if (path_.empty()) return;
  std::lock_guard lock(g_namingMutex);
  if (const auto it = g_promised.find(path_); it != g_promised.end()) g_promised.erase(it);
  path_.clear();
}

CaptureNamePromise promiseCaptureFile(const std::string& path) {
  CaptureNamePromise promise;
  std::lock_guard lock(g_namingMutex);
  g_promised.insert(path);
  promise.path_ = path;
  return promise;
}

CaptureNamePromise promiseNextCaptureFile(const CaptureFileRequest& request) {
  const CaptureNaming naming{request, nullptr};
  std::string path;
  {
    std::lock_guard lock(g_namingMutex);
    const NameCandidates candidates(naming);
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
      path = candidates.at(attempt);
      if (candidates.isFree(attempt, path) && !nameExists(path)) break;
    }
  }
  return promiseCaptureFile(path);
}

std::string CaptureNaming::folder() const { return promise ? platform::folderOf(promise->path()) : request.folder; }

std::optional<std::string> takeCaptureName(const CaptureNaming& naming,
                                           const std::function<platform::RenameResult(const std::string&)>& put) {
  std::lock_guard lock(g_namingMutex);
  const NameCandidates candidates(naming);
  for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
    const std::string path = candidates.at(attempt);
    if (!candidates.isFree(attempt, path)) continue;
    switch (put(path)) {
      case platform::RenameResult::Renamed:
        return path;
      case platform::RenameResult::NameTaken:
        continue;
      case platform::RenameResult::Failed:
        return std::nullopt;
    }
  }
  platform::systemLog(platform::format("<* Capture file name: no free name in \"%s\" *>", naming.folder().c_str()));
  errno = EEXIST;
  return std::nullopt;
}
