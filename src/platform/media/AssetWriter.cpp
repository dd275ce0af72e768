#include "platform/media/AssetWriter.h"

#include "platform/media/ffmpeg/FfmpegAssetWriter.h"

namespace platform::media {

std::shared_ptr<AssetWriter> AssetWriter::create(const std::string& path, AssetFileType fileType, int file) {
  // Movie files are real files under the simulated devices too: one backend serves both.
  return ffmpeg::makeFfmpegAssetWriter(path, fileType, ffmpeg::MovieLayout::Fragmented, ffmpeg::DiskSync::EveryFragment,
                                       file);
}

}  // namespace platform::media
