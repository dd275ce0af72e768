#pragma once
// Owns the recording: writer, inputs, write-state changes, recorded-frame samples, times, duration text.
// Threads: buttons and set-up on main; conversion and hand-over on capture queues (main view's lock); appends on "AssetWriterQueue"; the end on the writer's thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "camera/naming/CaptureFileNaming.h"
#include "camera/recording/MovieRecording.h"
#include "camera/recording/RecordingEndReport.h"
#include "camera/recording/RecordingRules.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/SampleBuffer.h"

// What a recording is made from, read when it is set up.
struct RecordingRequest {
  int formatWidth = 0;
  int formatHeight = 0;
  bool softwareRotate = false;
  long rotateIndex = 0;
  int outputFormat = 0;
  int videoQuality = 0;
  bool withVideo = false;  // a camera was found
  bool withAudio = false;  // a microphone was found and the Recording settings let it be heard
};

class MovieRecorder {
 public:
  enum WriteState : int { WriteState_Idle = 0, WriteState_DeviceChanged = 1, WriteState_Recording = 2, WriteState_Stopped = 3 };

  struct Dependencies {
    std::recursive_mutex& lock;                                  // the main view's lock
    std::atomic<int>& writeState;                                // shared with the camera change
    const std::shared_ptr<platform::SerialQueue>& writingQueue;  // "AssetWriterQueue"
    std::string strRecordingTempMOVFilePath;
    std::string strRecordingTempMP4FilePath;
    std::function<RecordingRequest()> currentRequest;            // main thread
    // Main thread: the output name promised by the Record button; empty: no path.
    std::function<CaptureNamePromise(int outputFormat)> outputVideoFile;
    std::function<void(const std::string&)> showDuration;        // main thread: the duration label
    std::function<void()> update_TableView_Output;               // main thread
    // Runs the task once the samples the capture queues hold now have reached the recorder
    // (from any thread); null: at once.
    std::function<void(std::function<void()>)> afterQueuedSamples;
    // Main thread: a recording ended without the Stop button, so the bar shows Record again.
    std::function<void()> recordingEndedByItself;
    // Main thread: a message for the user (a line, and the details below it).
    std::function<void(const std::string& message, const std::string& informative)> tellUser;
  };

  explicit MovieRecorder(Dependencies dependencies);
  // Waits (bounded) for a movie being placed, so that the program does not end in the middle of
  // a copy. What goes on after the wait (a writer held up by a slow disk) holds what it uses and
  // leaves the recorder alone.
  ~MovieRecorder();
  MovieRecorder(const MovieRecorder&) = delete;
  MovieRecorder& operator=(const MovieRecorder&) = delete;

  // The Record button's part: names the movie, moves the temporary movies no recording holds
  // (never copied) to the kept captures, and sets up the writer on a temporary movie of its own.
  // False when no recording could start (no usable output format or path).
  bool Button_Record_click();
  // The Stop button's part: stops, then shows "00:00:00".
  void Button_StopRecord_click();

  bool initAssetWriterInputAndOutput();  // main thread
  // Stops the recording. What the capture queues already hold is still written, then the movie
  // is finished and copied. From the main thread (also for a writer that failed), or an
  // unplugged camera's report.
  void finishRecording(RecordingEnd reason = RecordingEnd::Stop);
  // The microphone was unplugged while the camera stays: the recording goes on, silent.
  void microphoneLost();
  // Quitting, on the main thread. Whether a movie is still to be finished or copied (a
  // recording running or being ended); ends a running recording as Stop does; and, once the
  // program waits no longer, stops every copy not done (the movies stay in the temporary folder
  // for the next start, nothing partial in the output folder, also of a copy the disk still holds
  // in a write or a sync, whose hidden file and note it removes itself) and says so in the daily
  // log, for each movie that is not in the output folder. It waits at most a few seconds.
  bool hasMovieToSave() const;
  void endRecordingForQuit();
  void giveUpSaving();

  // Capture queues: whether the frame path hands samples over now: while recording, and after
  // the end was asked for until what the queues held then has been handed over.
  bool isTakingSamples() const;

  // Capture queues, the main view's lock held. The conversion times the composite picture (never
  // written once made) as the camera sample, without copying it; true when it made
  // m_writeVideoOutBuf.
  bool convert_CombineOutput_CIImage2CMSampleBufferRef(
      const platform::media::SampleBuffer& cameraSample,
      const std::shared_ptr<const platform::media::PixelBuffer>& composite);
  void appendVideoSampleBuffer(const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer);
  void appendAudioSampleBuffer(const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer);

  // Main thread: the seconds recorded as "HH:MM:SS" become strDisplayDuration and the label's text.
  void display_RecordingDuration(std::uint64_t seconds);

  // The recording in progress or the last one; null before the first.
  std::shared_ptr<MovieRecording> currentRecording() const { return recording_.get(); }
  std::string strDisplayDuration() const { return strDisplayDuration_.get(); }

  // The sample made by the latest conversion; video queue only.
  std::shared_ptr<platform::media::SampleBuffer> m_writeVideoOutBuf;

 private:
  // What the recorder shares with the work it leaves to other threads (the writer queue, the
  // writer's completion): each holds it, so none uses the recorder itself, which may be gone
  // by the time it runs.
  struct Shared {
    // Locked on the main thread only, where the recorder goes: a step that finds it there has
    // it for the whole step.
    std::weak_ptr<MovieRecorder*> recorder;
    // Every recording from its set-up until its end has run: there may be several, a burst of
    // Record and Stop leaving movies still being finished.
    mutable std::mutex unfinishedMutex;
    std::vector<std::shared_ptr<MovieRecording>> unfinished;  // guarded by unfinishedMutex
    // Pictures queued on "AssetWriterQueue" and not yet offered to the writer: bounded, so that
    // a stalled writer queue drops pictures instead of collecting them.
    std::atomic<int> queuedVideo{0};
  };

  void appendSampleBuffer(const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer,
                          platform::media::MediaType type);
  void moveAsideUncopiedMovies();
  std::vector<std::shared_ptr<MovieRecording>> unfinishedRecordings() const;

  // The work on other threads, given what it holds.
  static void func_WriteSampleBuffer(const std::shared_ptr<Shared>& shared,
                                     const std::shared_ptr<MovieRecording>& recording, platform::media::MediaType type,
                                     const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer);
  static void func_FinishWriting(const std::shared_ptr<Shared>& shared, const std::shared_ptr<MovieRecording>& recording);
  static void func_FinishRecordingCompletion(const std::shared_ptr<Shared>& shared,
                                             const std::shared_ptr<MovieRecording>& recording);
  static void writerFailed(const std::shared_ptr<Shared>& shared, const std::shared_ptr<MovieRecording>& recording);
  static void markFinished(Shared& shared, const std::shared_ptr<MovieRecording>& recording);
  // Runs step on the main thread later, unless the recorder has gone by then.
  static void onMainThreadLater(const std::shared_ptr<Shared>& shared, std::function<void(MovieRecorder&)> step);
  static void tellUserLater(const std::shared_ptr<Shared>& shared, const std::string& message,
                            const std::string& informative);

  Dependencies deps_;
  // Steps sent to the main thread hold it weakly: one that runs after the recorder is gone does nothing.
  std::shared_ptr<MovieRecorder*> self_ = std::make_shared<MovieRecorder*>(this);
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  platform::Guarded<std::shared_ptr<MovieRecording>> recording_;
  std::atomic<bool> gaveUp_{false};  // the program quits without waiting for the movies any more
  platform::Guarded<std::string> strDisplayDuration_;
  // Main thread only: the name the Record button promised, for the set-up that follows it.
  CaptureNamePromise pendingOutputName_;
  // Main thread only: the Stop button reset the label, so late duration updates stay away.
  bool labelReset_ = false;
};
