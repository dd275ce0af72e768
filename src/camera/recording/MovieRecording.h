#pragma once
// One recording from its set-up to the end of its movie: what the recorder, the writer queue and
// the writer's completion share of it.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "camera/naming/CaptureFileNaming.h"
#include "camera/naming/CopyUnderWay.h"
#include "camera/recording/RecordingEndReport.h"
#include "camera/recording/TemporaryMovieFile.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/MediaTime.h"
#include "platform/media/SampleBuffer.h"

// One recording from set-up to the copy: the writer, its inputs and its times. Its members after
// set-up are written only on "AssetWriterQueue", unless they say otherwise.
struct MovieRecording {
  platform::media::AssetWriterPtr m_AssetWriter;
  platform::media::AssetWriterInputPtr m_VideoWriterInput;
  platform::media::AssetWriterInputPtr m_AudioWriterInput;
  platform::media::AssetFileType fileType = platform::media::AssetFileType::QuickTimeMovie;
  // The output name, promised at the Record press, so that a recording started while this one
  // is being finished names itself after it; let go once the movie is in place or kept.
  CaptureNamePromise outputName;
  std::string strOutputVideoFilePath;
  // The movie's own file in the temporary folder, locked while the recording has it: none when
  // no file could be made there. Set up on the main thread, then the end of the recording's
  // alone, which lets go of it once the movie is placed or kept. temporaryPath is its name, the
  // same until that end, placing the movie, names it again after its name was removed (one a
  // quit gave up on first is named again too, and savedPath says where).
  std::optional<TemporaryMovieFile> temporaryMovie;
  std::string temporaryPath;
  // The file made for temporaryMovie, told apart from any other by its device and inode (0: none
  // was made), set up with it: any thread may ask whether its name was lost.
  dev_t temporaryDevice = 0;
  ino_t temporaryInode = 0;
  bool isCanWrite = false;
  platform::media::MediaTime cmTime_Start;
  platform::media::MediaTime cmTime_Current;
  double dbStartTime = 0;
  double dbCurrentTime = 0;
  std::uint64_t nDurationTime = 0;
  std::string strDurationTime;
  std::atomic<std::uint64_t> droppedVideoFrames{0};
  // Sound the writer could not take while its encoder was behind, in seconds; and how far the
  // pictures the writer took reach past the first (any thread reads them).
  std::atomic<double> droppedSoundSeconds{0};
  std::atomic<double> appendedVideoSeconds{0};
  // The recording was told to end, and why; the reason is written once, by whoever set the flag.
  std::atomic<bool> finishRequested{false};
  RecordingEnd endReason = RecordingEnd::Stop;
  // Every sample the capture queues held when the end was asked for has been handed over;
  // later ones are not part of the movie.
  std::atomic<bool> handOverClosed{false};
  // Pictures handed over by the frame path, and the first and latest of them (capture queues,
  // under latestMutex): the movie reaches the latest even if it was dropped on the way.
  std::atomic<std::uint64_t> offeredVideoFrames{0};
  mutable std::mutex latestMutex;
  platform::media::MediaTime firstOfferedVideo;                       // guarded by latestMutex
  std::shared_ptr<platform::media::SampleBuffer> latestOfferedVideo;  // guarded by latestMutex
  platform::media::MediaTime lastAppendedVideo;
  std::string writerError;  // the writer's reason, once it failed
  std::string writerCause;  // the same in the user's words
  // The microphone went away during the recording (any thread); sound arriving again clears it.
  // Meanwhile the sound track is filled with silence up to each picture.
  std::atomic<bool> microphoneLost{false};
  platform::media::AudioFormat lastAudioFormat;
  double audioEndSeconds = 0;  // end of the sound appended so far, on the capture clock
  // Where the movie ended up (the output copy, or the kept temporary file); empty when nothing
  // was saved. Written before placement is decided.
  std::string savedPath;
  bool savedInOutputFolder = false;
  // Whether the movie is in the output folder, decided once: by the end of the recording, which
  // places it (or keeps it elsewhere), or by a quit that gives up before that end began.
  enum class Placement { Pending, Placing, Placed, NotPlaced, GivenUp };
  std::atomic<Placement> placement{Placement::Pending};
  // The end of the recording has run: the movie is copied (or kept) and the list refreshed.
  std::atomic<bool> isFinished{false};
  // The program is quitting and waits no longer: a copy not done stops and the movie stays in
  // the temporary folder for the next start.
  std::atomic<bool> stopSaving{false};
  // The movie's copy into the output folder on another disk, for a quit that gives up on it while
  // the disk holds it: what the copy left goes with the quit (the end of the recording's, then
  // the quitting thread's).
  CopyUnderWay copyUnderWay;

  // The span the frame path handed over, first to latest picture; zero before two pictures.
  double offeredSeconds() const;
  // The writer's failure in the user's words: the system's cause when it gave one.
  std::string causeOfWriterFailure() const;
  // Whether the movie's file was made and temporaryPath no longer leads to it (someone removed
  // the name, or gave it to another file). Asked before the end of the recording names the
  // movie again, which it does only while placing it.
  bool lostTemporaryName() const;
};
