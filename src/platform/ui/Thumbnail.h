#pragma once
#include <QImage>
#include <QSize>
#include <string>

namespace platform {

enum class ThumbnailKind { Picture, Movie };

// A small picture of a file's content that fits within maxSize with the content's shape kept
// (never enlarged): a picture file scaled while it is read, or a movie's first frame. A null
// image when the file cannot be decoded. Safe on any thread; slow for large files, so callers
// keep it off the main thread.
QImage makeThumbnail(const std::string& path, ThumbnailKind kind, QSize maxSize);

}  // namespace platform
