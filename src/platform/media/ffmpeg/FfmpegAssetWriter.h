#pragma once
#include <memory>
#include <string>

#include "platform/media/AssetWriter.h"

namespace platform::media::ffmpeg {

// The movie writer on libavformat's "mov" and "mp4" muxers. Appends go into a short queue that
// the writer's own thread encodes and writes; an input is ready for more while its queue has
// room (a few pictures, by their memory, or a few seconds of sound), so a slow encoder costs
// dropped pictures, never a growing backlog. The completion of finishWriting runs on that thread.
// MovieLayout::Plain writes the index once at the end instead, as a file that is unplayable
// until finished: kept to measure what fragmenting costs.
enum class MovieLayout { Fragmented, Plain };
// DiskSync::EveryFragment has each fragment synced to the disk as soon as it is written, by a
// thread of its own so that a slow disk never holds up the encoder; the folder is synced once
// the file is made, and the finished movie before the completion is called. A sync the disk
// refuses fails the writer as a failed write does, at the next sample or at the finish.
// DiskSync::None leaves it all to the system's writeback: kept to measure what syncing costs.
enum class DiskSync { EveryFragment, None };
// file: as for AssetWriter::create.
AssetWriterPtr makeFfmpegAssetWriter(const std::string& path, AssetFileType fileType,
                                     MovieLayout layout = MovieLayout::Fragmented,
                                     DiskSync sync = DiskSync::EveryFragment, int file = -1);

}  // namespace platform::media::ffmpeg
