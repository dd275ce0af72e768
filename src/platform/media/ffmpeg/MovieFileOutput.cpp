#include "platform/media/ffmpeg/MovieFileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/foundation/DiskSync.h"
#include "platform/foundation/DiskWrite.h"
#include "platform/foundation/FileManager.h"

namespace platform::media::ffmpeg {

// The file as the writer and its syncing thread share it, kept open while a sync may still come.
struct MovieFile {
  MovieFile(int fd, std::string path) : fd(fd), path(std::move(path)) {}
  ~MovieFile() { close(); }
  // Once no sync can come any more.
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fd;  // -1 once closed
  const std::string path;
  // A sync is queued and has not started: a fragment written meanwhile is covered by it.
  std::atomic<bool> syncQueued{false};
  std::atomic<int> syncError{0};  // the first refused sync's error number

  void noteSyncError(int error) {
    int none = 0;
    syncError.compare_exchange_strong(none, error);
  }
  bool sync() {
    if (platform::syncFileData(fd, path)) return true;
    noteSyncError(errno);
    return false;
  }
};

namespace {

// The muxer's buffer in front of the file, as large as FFmpeg's own file output uses.
constexpr int kFileBufferBytes = 32768;

// The muxer writes through these, into the file's own descriptor rather than a file it would
// open by name. Every byte is written or the call fails: the muxer does not ask again for the rest.
int writeToFile(void* opaque, std::uint8_t* bytes, int size) {
  auto* file = static_cast<MovieFile*>(opaque);
  if (!platform::writeToFile(file->fd, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)),
                             file->path))
    return AVERROR(errno);
  return size;
}

std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<MovieFile*>(opaque);
  if (whence & AVSEEK_SIZE) {
    struct stat status{};
    return ::fstat(file->fd, &status) == 0 ? status.st_size : AVERROR(errno);
  }
  const off_t at = ::lseek(file->fd, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

}  // namespace

MovieFileOutput::MovieFileOutput(std::string path, DiskSync sync, int file) : path_(std::move(path)), sync_(sync) {
  if (file >= 0 && (givenFile_ = ::fcntl(file, F_DUPFD_CLOEXEC, 0)) < 0) givenFileError_ = errno;
}

MovieFileOutput::~MovieFileOutput() {
  if (givenFile_ >= 0) ::close(givenFile_);
}

std::string MovieFileOutput::open(AVFormatContext* format, int* systemError) {
  int fd = std::exchange(givenFile_, -1);
  if (fd < 0 && givenFileError_ == 0) fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    *systemError = givenFileError_ != 0 ? givenFileError_ : errno;
    return std::string("opening the movie file: ") + std::strerror(*systemError);
  }
  auto file = std::make_shared<MovieFile>(fd, path_);
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kFileBufferBytes));
  format->pb = buffer ? avio_alloc_context(buffer, kFileBufferBytes, 1, file.get(), nullptr, &writeToFile, &seekInFile)
                      : nullptr;
  if (!format->pb) {
    av_free(buffer);
    return "opening the movie file: out of memory";
  }
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  file_ = std::move(file);
  if (sync_ == DiskSync::None) return {};
  syncQueue_ = std::make_unique<platform::SerialQueue>("MovieDiskSync");
  // The file's name in its folder: without it a power cut can take the whole file.
  syncQueue_->async([file = file_, folder = platform::folderOf(path_)] {
    if (!platform::syncFolderToDisk(folder)) file->noteSyncError(errno);
  });
  return {};
}

void MovieFileOutput::closeOutput(AVFormatContext* format) {
  if (!format->pb) return;
  avio_flush(format->pb);
  av_freep(&format->pb->buffer);
  avio_context_free(&format->pb);
}

void MovieFileOutput::syncSoon() {
  if (!syncQueue_ || file_->syncQueued.exchange(true)) return;
  syncQueue_->async([file = file_] {
    file->syncQueued = false;
    file->sync();
  });
}

void MovieFileOutput::syncNow() {
  // Runs after the fragments' syncs on their own thread, so none comes after it.
  if (syncQueue_) syncQueue_->sync([this] { file_->sync(); });
}

void MovieFileOutput::cutTo(std::int64_t bytes) {
  if (::ftruncate(file_->fd, bytes) == 0 && syncQueue_) file_->sync();
}

void MovieFileOutput::removeName() {
  if (platform::nameLeadsToOpenFile(path_, file_->fd)) ::unlink(path_.c_str());
}

void MovieFileOutput::close() {
  // The syncing thread first: the sync it is in is waited for, so that none runs on a closed
  // descriptor. One still queued has nothing left to do: a finish has synced the file, a failure
  // has cut it back and synced it, or removed it.
  syncQueue_.reset();
  if (file_) file_->close();
}

bool MovieFileOutput::isOpen() const { return file_ && file_->fd >= 0; }

int MovieFileOutput::syncError() const { return file_ ? file_->syncError.load() : 0; }

}  // namespace platform::media::ffmpeg
