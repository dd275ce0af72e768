#pragma once
#include <memory>
#include <string>

#include "platform/media/AssetWriter.h"

namespace platform::media::ffmpeg {

// The movie writer on libavformat's "mov" and "mp4" muxers. Appends go into a short queue that
// the writer's own thread encodes and writes; an input is ready for more while its queue has
// room (a few pictures, by their memory, or a few seconds of sound), so a slow encoder costs
// dropped pictures, never a growing backlog. The completion of finishWriting runs on that thread.
AssetWriterPtr makeFfmpegAssetWriter(const std::string& path, AssetFileType fileType);

}  // namespace platform::media::ffmpeg
