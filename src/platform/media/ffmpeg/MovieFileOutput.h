#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/SerialQueue.h"
#include "platform/media/ffmpeg/FfmpegAssetWriter.h"

struct AVFormatContext;

namespace platform::media::ffmpeg {

struct MovieFile;

// The movie's file as the writer's thread writes it and a thread of its own syncs it: one
// descriptor (a copy of the caller's, or of the file made when it opens) with the muxer's output
// on it, kept until the writer closes it. Every sync's result counts: the first failure the disk
// reports is kept, since the system reports a lost write only once to each open file. Used from
// the writer's thread, but for syncError, which any thread may ask once the file is open.
class MovieFileOutput {
 public:
  // file: an open descriptor of the movie's file, or -1 to make the file at path when it opens.
  MovieFileOutput(std::string path, DiskSync sync, int file);
  ~MovieFileOutput();
  MovieFileOutput(const MovieFileOutput&) = delete;
  MovieFileOutput& operator=(const MovieFileOutput&) = delete;

  // Opens the file and puts the muxer's output on it; the folder is synced soon after, for the
  // file's name. Empty, or what failed, with the system's error number in *systemError.
  std::string open(AVFormatContext* format, int* systemError);
  // Writes out what the muxer holds and lets go of its output; the file itself stays open.
  static void closeOutput(AVFormatContext* format);

  // More of the file was written: it is synced soon, on the syncing thread, one sync covering
  // all that was written before it starts, so that a slow disk never holds up the writer.
  void syncSoon();
  // Syncs the file once more, after every sync asked for before, and waits for it.
  void syncNow();
  // Cuts the file back to its first `bytes` (shortening needs no space) and syncs it.
  void cutTo(std::int64_t bytes);
  // Removes the file's name, unless it now leads to another file.
  void removeName();
  // The writer is done with the file: the syncing thread ends, once a sync the disk still holds
  // has returned, and the descriptor is closed. Nothing of the file is written, cut or synced
  // after this, and a lock the caller took on the open file it gave (see AssetWriter::create)
  // is no longer held by this copy of its descriptor. The sync error stays as it was.
  void close();
  // The error number of the first sync the disk refused; 0 while none did.
  int syncError() const;
  bool isOpen() const;

 private:
  const std::string path_;
  const DiskSync sync_;
  int givenFile_ = -1;      // the caller's file, until open() takes it
  int givenFileError_ = 0;  // why it could not be taken
  std::shared_ptr<MovieFile> file_;
  // The syncing thread; none with DiskSync::None. Declared last, so that it goes first.
  std::unique_ptr<platform::SerialQueue> syncQueue_;
};

}  // namespace platform::media::ffmpeg
