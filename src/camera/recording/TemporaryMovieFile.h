#pragma once
// A recording's own movie file in the temporary folder: made under a name that no other file
// has, and locked from the moment that name appears, so that no Record and no recovery of this
// or another running copy of the program moves, keeps or saves it meanwhile. Its descriptor
// holds the movie whatever becomes of the name. The lock belongs to the open file, which a
// movie's writer given this descriptor (platform::media::AssetWriter::create) holds through its
// own copy: it goes only once this object and every such writer have let go of the file, so the
// movie is never taken while a writer of it still runs. Used by one thread at a time.
#include <optional>
#include <string>

class TemporaryMovieFile {
 public:
  // Makes the file under the first free name of basePath's form ("movie.mp4", then
  // "movie_2.mp4", "movie_3.mp4", ...), empty and locked; on a file system that cannot lock at
  // all it is made unlocked, where no recovery can lock it either. Nothing, with the error
  // number in *error, when no file can be made there.
  static std::optional<TemporaryMovieFile> create(const std::string& basePath, int* error);

  TemporaryMovieFile(TemporaryMovieFile&& other) noexcept;
  TemporaryMovieFile& operator=(TemporaryMovieFile&& other) noexcept;
  TemporaryMovieFile(const TemporaryMovieFile&) = delete;
  TemporaryMovieFile& operator=(const TemporaryMovieFile&) = delete;
  ~TemporaryMovieFile();

  const std::string& path() const { return path_; }
  // Open for reading and writing.
  int fd() const { return fd_; }
  // Whether the name still leads to this file: nobody removed or replaced it meanwhile.
  bool isNamed() const;
  bool isEmpty() const;
  // Gives the movie a name again, after its own was removed or taken: its bytes, read through
  // the descriptor, go into a new file under the first free name of its base path's form,
  // synced with its folder, which this object then is. False, errno set, when that failed: when
  // no copy could be made the movie is still only here, unnamed; when the disk refused its sync
  // the copy has the name all the same.
  bool nameAgain();

 private:
  TemporaryMovieFile(std::string basePath, std::string path, int fd);
  void close();

  std::string basePath_;
  std::string path_;
  int fd_ = -1;
};
