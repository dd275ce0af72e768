#include "camera/recording/TemporaryMovieFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "camera/naming/CaptureFileNaming.h"
#include "platform/foundation/DiskSync.h"
#include "platform/foundation/DiskWrite.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"

namespace {

// Far more names than recordings at once.
constexpr int kMaxNames = 100000;
constexpr std::size_t kCopyPiece = 1u << 20;

}  // namespace

std::optional<TemporaryMovieFile> TemporaryMovieFile::create(const std::string& basePath, int* error) {
  platform::makeFolderIfGone(platform::folderOf(basePath));
  for (int n = 1; n < kMaxNames; ++n) {
    const std::string path = numberedCaptureName(basePath, n);
    // Made only where nothing has the name: whatever is there is left alone.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      *error = errno;
      return std::nullopt;
    }
    // Locked by someone between the making and now (a recovery finding an empty file): the
    // name is theirs to deal with.
    if (platform::isHeldElsewhere(platform::lockOpenFileExclusively(fd, path))) {
      ::close(fd);
      continue;
    }
    *error = 0;
    return TemporaryMovieFile(basePath, path, fd);
  }
  *error = EEXIST;
  return std::nullopt;
}

TemporaryMovieFile::TemporaryMovieFile(std::string basePath, std::string path, int fd)
    : basePath_(std::move(basePath)), path_(std::move(path)), fd_(fd) {}

TemporaryMovieFile::TemporaryMovieFile(TemporaryMovieFile&& other) noexcept
    : basePath_(std::move(other.basePath_)), path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

TemporaryMovieFile& TemporaryMovieFile::operator=(TemporaryMovieFile&& other) noexcept {
  if (this != &other) {
    close();
    basePath_ = std::move(other.basePath_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

TemporaryMovieFile::~TemporaryMovieFile() { close(); }

void TemporaryMovieFile::close() {
  // Only this descriptor: the lock stays with the open file while a writer's copy of it is open.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TemporaryMovieFile::isNamed() const { return platform::nameLeadsToOpenFile(path_, fd_); }

bool TemporaryMovieFile::isEmpty() const {
  struct stat own{};
  return ::fstat(fd_, &own) != 0 || own.st_size == 0;
}

bool TemporaryMovieFile::nameAgain() {
  int error = 0;
  std::optional<TemporaryMovieFile> named = create(basePath_, &error);
  if (!named) {
    errno = error;
    return false;
  }
  std::vector<char> piece(kCopyPiece);
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd_, piece.data(), piece.size(), at);
    if (n < 0 && errno == EINTR) continue;
    const std::string_view bytes(piece.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
    if (n < 0 || (n > 0 && !platform::writeToFile(named->fd(), bytes, named->path()))) {
      error = errno;
      ::unlink(named->path().c_str());
      errno = error;
      return false;
    }
    if (n == 0) break;
    at += n;
  }
  // The copy is the movie from now on, synced or not: a copy the disk may have lost is still
  // better than none.
  const bool synced =
      platform::syncFileData(named->fd(), named->path()) && platform::syncFolderToDisk(platform::folderOf(named->path()));
  error = errno;
  *this = std::move(*named);
  errno = error;
  return synced;
}
