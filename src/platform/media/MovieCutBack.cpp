#include "platform/media/MovieCutBack.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/foundation/DiskRead.h"
#include "platform/foundation/DiskSync.h"

namespace platform::media {
namespace {

// The unit a disk writes: a block of the file that never reached the disk reads back as zeros.
constexpr std::uint64_t kDiskBlock = 4096;
// A fragment's index lists a second of samples; anything near this size is no index.
constexpr std::uint64_t kLargestIndex = 16u << 20;
constexpr std::size_t kReadChunk = 1u << 20;

std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint64_t be64(const std::uint8_t* p) { return std::uint64_t(be32(p)) << 32 | be32(p + 4); }

// The movie being read. The first read the disk fails is kept: from then on nothing the reading
// concludes counts, as the bytes it would have looked at are unknown.
// A read is not begun once keepGoing says no: the reading then ends as if the read had failed,
// and counts for nothing either.
struct MovieFile {
  int fd;
  const std::string& path;
  const std::function<bool()>& keepGoing;
  int error = 0;
  bool stopped = false;

  bool read(std::uint64_t offset, void* into, std::size_t bytes) {
    if (error != 0) return false;
    if (keepGoing && !keepGoing()) {
      stopped = true;
      error = ECANCELED;
      return false;
    }
    if (platform::readFileAt(fd, offset, into, bytes, path)) return true;
    error = errno;
    return false;
  }
};

struct Box {
  char type[5] = {};
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t header = 8;
  std::uint64_t end() const { return offset + size; }
  bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

// The box starting at `at` of the bytes when it lies whole before `limit`. A size of 0 ("to the
// end of the file") is never written by the muxer, and is what zeros read as.
std::optional<Box> boxIn(const std::uint8_t* bytes, std::uint64_t at, std::uint64_t limit) {
  if (limit < at + 8) return std::nullopt;
  Box box;
  box.offset = at;
  box.size = be32(bytes + at);
  std::memcpy(box.type, bytes + at + 4, 4);
  if (box.size == 1) {
    if (limit < at + 16) return std::nullopt;
    box.size = be64(bytes + at + 8);
    box.header = 16;
  }
  if (box.size < box.header || box.size > limit - at) return std::nullopt;
  return box;
}

// The box starting at `at` in the file, when the file holds all of it (the same rules): its
// header is read and taken as a box at the start of what is left of the file.
std::optional<Box> boxInFile(MovieFile& file, std::uint64_t at, std::uint64_t fileSize) {
  std::uint8_t head[16];
  const std::uint64_t left = fileSize > at ? fileSize - at : 0;
  const std::size_t header = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof head, left));
  if (header < 8 || !file.read(at, head, header)) return std::nullopt;
  std::optional<Box> box = boxIn(head, 0, left);
  if (box) box->offset = at;
  return box;
}

// Whether every sample the fragment's index lists lies inside its media box's payload. Offsets
// follow ISO/IEC 14496-12: a track fragment's samples count from its explicit base offset, from
// the index when its header says so, else from the index for the first track and from the end
// of the previous track's data for the next ones.
bool samplesInsideMedia(const std::vector<std::uint8_t>& index, std::uint64_t indexOffset, std::uint64_t mediaBegin,
                        std::uint64_t mediaEnd) {
  const std::uint64_t size = index.size();
  std::uint64_t previousDataEnd = indexOffset;
  for (std::uint64_t at = 8; at < size;) {
    const std::optional<Box> child = boxIn(index.data(), at, size);
    if (!child) return false;
    if (child->is("traf")) {
      std::uint64_t base = previousDataEnd;
      std::uint32_t defaultSize = 0;
      bool hasDefaultSize = false;
      std::uint64_t next = base;  // where the next run's data starts when it gives no offset
      for (std::uint64_t in = at + child->header; in < at + child->size;) {
        const std::optional<Box> part = boxIn(index.data(), in, at + child->size);
        if (!part) return false;
        const std::uint8_t* p = index.data() + in + part->header;
        const std::uint64_t length = part->size - part->header;
        if (part->is("tfhd")) {
          if (length < 8) return false;
          const std::uint32_t flags = be32(p) & 0xFFFFFF;
          std::uint64_t field = 8;
          base = (flags & 0x20000) ? indexOffset : previousDataEnd;
          if (flags & 0x1) {
            if (length < field + 8) return false;
            base = be64(p + field);
            field += 8;
          }
          if (flags & 0x2) field += 4;
          if (flags & 0x8) field += 4;
          if (flags & 0x10) {
            if (length < field + 4) return false;
            defaultSize = be32(p + field);
            hasDefaultSize = true;
          }
          next = base;
        } else if (part->is("trun")) {
          if (length < 8) return false;
          const std::uint32_t flags = be32(p) & 0xFFFFFF;
          const std::uint32_t count = be32(p + 4);
          std::uint64_t field = 8;
          std::uint64_t start = next;
          if (flags & 0x1) {
            if (length < field + 4) return false;
            start = base + static_cast<std::int64_t>(static_cast<std::int32_t>(be32(p + field)));
            field += 4;
          }
          if (flags & 0x4) field += 4;
          const std::uint64_t perSample =
              4 * (((flags & 0x100) != 0) + ((flags & 0x200) != 0) + ((flags & 0x400) != 0) + ((flags & 0x800) != 0));
          if (length < field + perSample * count) return false;
          std::uint64_t bytes = 0;
          for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* sample = p + field + perSample * i;
            if (flags & 0x200)
              bytes += be32(sample + ((flags & 0x100) ? 4 : 0));
            else if (hasDefaultSize)
              bytes += defaultSize;
            else
              return true;  // sizes come from the movie's defaults: nothing to hold them against
          }
          if (start < mediaBegin || start + bytes > mediaEnd) return false;
          next = start + bytes;
        }
        in += part->size;
      }
      previousDataEnd = next;
    }
    at += child->size;
  }
  return true;
}

// Whether a whole disk block inside [begin, end) of the file reads as zeros.
bool holdsZeroBlock(MovieFile& file, std::uint64_t begin, std::uint64_t end) {
  std::uint64_t block = (begin + kDiskBlock - 1) / kDiskBlock * kDiskBlock;
  std::vector<std::uint8_t> chunk;
  while (block + kDiskBlock <= end) {
    const std::uint64_t blocks = std::min<std::uint64_t>((end - block) / kDiskBlock, kReadChunk / kDiskBlock);
    chunk.resize(blocks * kDiskBlock);
    if (!file.read(block, chunk.data(), chunk.size())) return false;
    for (std::uint64_t b = 0; b < blocks; ++b) {
      const std::uint8_t* p = chunk.data() + b * kDiskBlock;
      if (p[0] == 0 && std::memcmp(p, p + 1, kDiskBlock - 1) == 0) return true;
    }
    block += blocks * kDiskBlock;
  }
  return false;
}

// Whether the fragment is whole; the caller looks at the file's error first.
bool fragmentIsWhole(MovieFile& file, const Box& index, const Box& media) {
  if (index.size > kLargestIndex) return false;
  std::vector<std::uint8_t> bytes(index.size);
  if (!file.read(index.offset, bytes.data(), bytes.size())) return false;
  return samplesInsideMedia(bytes, index.offset, media.offset + media.header, media.end()) &&
         !holdsZeroBlock(file, index.offset, media.end());
}

MovieCutBack failed(MovieCutBackOutcome outcome, int error) {
  MovieCutBack result;
  result.outcome = outcome;
  result.error = error;
  return result;
}

MovieCutBack unreadable(int error) { return failed(MovieCutBackOutcome::Unreadable, error); }

// The reading ended before it could decide anything.
MovieCutBack notRead(const MovieFile& file) {
  return file.stopped ? failed(MovieCutBackOutcome::Stopped, 0) : unreadable(file.error);
}

}  // namespace

MovieCutBack cutBackToWholeFragments(int fd, const std::string& path, const std::function<bool()>& keepGoing) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return unreadable(errno);
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);

  MovieFile file{fd, path, keepGoing};
  MovieCutBack result;
  const std::optional<Box> first = boxInFile(file, 0, fileSize);
  if (file.error != 0) return notRead(file);
  if (!first || !first->is("ftyp")) {
    result.outcome = MovieCutBackOutcome::NotAMovie;
    result.keptBytes = fileSize;
    return result;
  }
  bool sawMovieBox = false, sawPlainMedia = false, torn = false, endsWithFragmentIndex = false;
  std::uint64_t wholeEnd = first->end();
  std::optional<Box> pendingIndex;
  std::uint64_t at = first->end();
  while (at < fileSize) {
    const std::optional<Box> box = boxInFile(file, at, fileSize);
    if (file.error != 0) return notRead(file);
    if (!box) {
      torn = true;
      break;
    }
    if (box->is("moov")) {
      sawMovieBox = true;
      if (result.wholeFragments == 0) wholeEnd = box->end();
    } else if (box->is("moof")) {
      if (pendingIndex || !sawMovieBox) {
        torn = true;
        break;
      }
      pendingIndex = box;
    } else if (box->is("mdat")) {
      if (pendingIndex) {
        const bool whole = fragmentIsWhole(file, *pendingIndex, *box);
        if (file.error != 0) return notRead(file);
        if (!whole) {
          torn = true;
          break;
        }
        ++result.wholeFragments;
        wholeEnd = box->end();
        pendingIndex.reset();
      } else {
        sawPlainMedia = true;
      }
    } else if (pendingIndex) {
      torn = true;  // an index with no media after it
      break;
    }
    endsWithFragmentIndex = box->is("mfra");
    at = box->end();
  }
  if (!torn && pendingIndex) torn = true;

  if (!torn && sawMovieBox && (result.wholeFragments > 0 || sawPlainMedia)) {
    result.outcome = MovieCutBackOutcome::Whole;
    result.keptBytes = fileSize;
    // The writer's end puts the fragments' index last; a movie stopped between fragments has none.
    result.finished = endsWithFragmentIndex || result.wholeFragments == 0;
    return result;
  }
  if (!sawMovieBox || result.wholeFragments == 0) {
    result.outcome = MovieCutBackOutcome::NoWholeFragment;
    result.keptBytes = fileSize;
    return result;
  }
  if (keepGoing && !keepGoing()) return failed(MovieCutBackOutcome::Stopped, 0);
  if (::ftruncate(fd, static_cast<off_t>(wholeEnd)) != 0) return failed(MovieCutBackOutcome::NotCut, errno);
  // The shortened movie is what gets copied and what a next start finds after a power cut.
  switch (syncFileDataUnlessStopped(fd, path, keepGoing)) {
    case StoppableSync::Synced:
      break;
    case StoppableSync::Failed:
      return failed(MovieCutBackOutcome::NotCut, errno);
    case StoppableSync::Stopped:
      return failed(MovieCutBackOutcome::Stopped, 0);
  }
  result.outcome = MovieCutBackOutcome::CutBack;
  result.keptBytes = wholeEnd;
  result.cutBytes = fileSize - wholeEnd;
  return result;
}

}  // namespace platform::media
