#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/Authorization.h"
#include "platform/media/MediaTime.h"
#include "platform/media/SampleBuffer.h"

namespace platform::media {

// Writes one movie file: an H.264 video track and an AAC audio track in a QuickTime or MPEG-4
// file. Set up on one thread (add inputs, start writing, start the session), fed from one thread
// at a time (the appends, in order), finished once. Encoding runs on the writer's own thread:
// an append only hands the sample over, and an input is not ready while its encoder is behind.
// The file is a playable movie at every moment while it is written: a program killed mid-way
// leaves all of it but the fragment being filled and the pictures the encoder still holds,
// about the last second and a half. What is written reaches the disk fragment by fragment, a
// second at a time, so a power cut loses little more; a finished movie is on the disk before
// the completion is called. Pictures keep rising times on the track; the sound
// follows the pictures' clock, however fast or slow the microphone's own clock runs.
// A writer let go of before it was finished finishes its movie all the same, on its own thread,
// which nobody waits for (a slow disk may hold it for long): the end of the process counts it.

enum class AssetFileType { QuickTimeMovie, MPEG4 };

enum class AssetWriterStatus { Unknown, Writing, Completed, Failed, Cancelled };

struct VideoOutputSettings {
  int width = 0;
  int height = 0;
  std::int64_t averageBitRate = 0;  // bits per second
  int maxKeyFrameInterval = 0;      // frames
  int pixelAspectHorizontalSpacing = 1;
  int pixelAspectVerticalSpacing = 1;
};

struct AudioOutputSettings {
  int sampleRate = 0;
  int channelCount = 0;
  std::int64_t bitRatePerChannel = 0;  // bits per second
};

class AssetWriterInput {
 public:
  virtual ~AssetWriterInput() = default;
  virtual MediaType mediaType() const = 0;
  virtual void setExpectsMediaDataInRealTime(bool realTime) = 0;
  // False while the encoder is behind (an append now would have to wait or pile up), and once the
  // writer is no longer writing: check its status to tell the two apart.
  virtual bool isReadyForMoreMediaData() const = 0;
  // Hands the sample to the encoder. False when the writer is not writing or has failed; the
  // writer's error says why. A video sample's pixel buffer is kept (not copied) until encoded.
  // A picture too close after the one before to be told apart by a player is moved on, or
  // dropped when it would be moved by a whole frame interval.
  virtual bool appendSampleBuffer(const std::shared_ptr<SampleBuffer>& sample) = 0;
};

using AssetWriterInputPtr = std::shared_ptr<AssetWriterInput>;

class AssetWriter {
 public:
  virtual ~AssetWriter() = default;

  // A writer for a file that does not exist yet, made when writing starts; null when the type
  // cannot be written. With `file`, an open, writable descriptor of an empty file already made
  // at path, the writer writes through a copy of that descriptor instead (the caller keeps its
  // own): the movie is then that file, whatever becomes of its name. The copy is closed only
  // once the writer has written, cut and synced the file for the last time (before the
  // completion or the failure handler is called): a lock taken on that open file is held by it
  // until then, however early the caller closes its own.
  static std::shared_ptr<AssetWriter> create(const std::string& path, AssetFileType fileType, int file = -1);

  virtual const std::string& outputPath() const = 0;

  virtual bool canApplyVideoSettings(const VideoOutputSettings& settings) const = 0;
  virtual bool canApplyAudioSettings(const AudioOutputSettings& settings) const = 0;
  // Null when the settings cannot be applied.
  virtual AssetWriterInputPtr makeVideoInput(const VideoOutputSettings& settings) = 0;
  virtual AssetWriterInputPtr makeAudioInput(const AudioOutputSettings& settings) = 0;
  // Inputs are added before writing starts, at most one of each media type.
  virtual bool canAddInput(const AssetWriterInputPtr& input) const = 0;
  virtual void addInput(const AssetWriterInputPtr& input) = 0;

  // Opens the file. False (and the status Failed) when it cannot be written.
  virtual bool startWriting() = 0;
  // Samples are placed on the movie's timeline from this time on; earlier ones are cut.
  virtual void startSessionAtSourceTime(MediaTime time) = 0;
  // Encodes what was appended, closes the file and then calls completion once, on a thread of
  // the writer. Only a writer that started writing can be finished, once. A finish that fails
  // leaves the status Failed, as below; a writer that has failed already is finished to nothing,
  // its completion still called.
  virtual void finishWriting(std::function<void()> completion) = 0;

  // Called once, on the writer's thread, when a writer that had started writing fails (the disk
  // is full, the encoder or the file gives an error), mid-way or while finishing. By then the
  // status is Failed, the error holds the reason, appends are refused and the file is closed:
  // it holds what was written up to the last whole fragment as a playable movie, or is removed
  // when no picture had reached it (wrotePicture). A finish requested before still calls its completion after.
  virtual void setFailureHandler(std::function<void()> handler) = 0;

  virtual AssetWriterStatus status() const = 0;
  // Empty while there is no error; otherwise what failed and FFmpeg's reason for it.
  virtual std::string error() const = 0;
  // The system's error number behind the failure (ENOSPC for a full disk), or 0 when the
  // system gave none (an encoder's error).
  virtual int errorNumber() const = 0;
  // Whether the disk refused a sync of the movie: a write it had taken did not reach it. The
  // file may then read whole while the disk holds less of it, so it is no proof of a movie.
  virtual bool syncFailed() const = 0;
  // Whether a picture has reached the file, in a whole fragment or the finished movie. Until then
  // the file holds nothing to watch (its header, perhaps some sound), and a writer that fails
  // then removes its name rather than keep it.
  virtual bool wrotePicture() const = 0;
};

using AssetWriterPtr = std::shared_ptr<AssetWriter>;

}  // namespace platform::media
