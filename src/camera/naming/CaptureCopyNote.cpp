#include "camera/naming/CaptureCopyNote.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "camera/naming/CaptureFilePlacement.h"
#include "platform/foundation/DiskRead.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/FileManager.h"

namespace {

constexpr std::string_view kNoteSuffix = ".copying";
constexpr std::size_t kCompareChunk = 1u << 20;

std::string noteOf(const std::string& capture) { return capture + std::string(kNoteSuffix); }

// The open file of a regular file at path, never through a link; -1 otherwise.
int openRegular(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

struct OpenFile {
  explicit OpenFile(const std::string& at) : path(at), fd(openRegular(at)) {
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0) size = static_cast<std::uint64_t>(info.st_size);
  }
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  std::string path;
  int fd;
  std::uint64_t size = 0;
};

bool sameBytes(const OpenFile& a, const OpenFile& b) {
  std::vector<char> left(kCompareChunk), right(kCompareChunk);
  for (std::uint64_t at = 0; at < a.size;) {
    const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(kCompareChunk, a.size - at));
    if (!platform::readFileAt(a.fd, at, left.data(), bytes, a.path) ||
        !platform::readFileAt(b.fd, at, right.data(), bytes, b.path) || std::memcmp(left.data(), right.data(), bytes) != 0)
      return false;
    at += bytes;
  }
  return true;
}

}  // namespace

bool writeCopyNote(const std::string& capture, const std::string& folder) {
  return platform::writeFileAtomically(noteOf(capture), folder) &&
         platform::syncFolderToDisk(platform::folderOf(capture));
}

void removeCopyNote(const std::string& capture) { ::unlink(noteOf(capture).c_str()); }

std::string copyNotePath(const std::string& capture) { return noteOf(capture); }

bool isCopyNoteName(std::string_view name) {
  return name.size() > kNoteSuffix.size() && name.ends_with(kNoteSuffix);
}

void removeOrphanCopyNotes(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!isCopyNoteName(name)) continue;
    const std::string capture(name.substr(0, name.size() - kNoteSuffix.size()));
    struct stat info {};
    if (::fstatat(::dirfd(dir), capture.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

std::optional<std::string> wholeCopyOf(const std::string& capture) {
  const platform::FileContents note = platform::readFileContents(noteOf(capture));
  if (!note.bytes || note.bytes->empty()) return std::nullopt;
  const std::string& folder = *note.bytes;
  const OpenFile source(capture);
  if (source.fd < 0) return std::nullopt;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> copy;
  while (const dirent* entry = ::readdir(dir)) {
    // A hidden copy was never given its name: it is no saved capture.
    if (isPartialCaptureName(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != source.size)
      continue;
    const OpenFile candidate(folder + "/" + entry->d_name);
    if (candidate.fd >= 0 && candidate.size == source.size && sameBytes(source, candidate)) {
      copy = candidate.path;
      break;
    }
  }
  ::closedir(dir);
  return copy;
}
