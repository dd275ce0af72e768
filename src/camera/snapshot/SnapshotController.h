#pragma once
// Owns the snapshot: its thread "threadName_Snapshot" (one snapshot at a time), the two photo
// takers (shared with that thread) and the saved enabled states of the controls it holds disabled (main thread only).
// isSnapshotFinish is an atomic; what the thread shares with the controller is guarded where it is declared.
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "annotation/model/MyPaintObj.h"
#include "camera/naming/CopyUnderWay.h"
#include "camera/snapshot/PhotoFileTaker.h"
#include "platform/foundation/Thread.h"
#include "platform/media/PhotoOutput.h"

struct SnapshotWritten;

class SnapshotController {
 public:
  // What the snapshot reads of the capture and the view. The photo outputs, the annotation
  // copy and the segments are asked for on the main thread, the frame sizes and PIP state on the snapshot thread.
  struct Sources {
    std::function<std::shared_ptr<platform::media::PhotoOutput>()> mainPhotoOutput;
    std::function<std::shared_ptr<platform::media::PhotoOutput>()> pipPhotoOutput;
    std::function<cv::Size()> mainFrameSize;  // the latest frame's size before turning; empty if none
    std::function<cv::Size()> pipFrameSize;
    std::function<bool()> isVisualizerPIP_ON;
    std::function<bool()> isSupportSWRotate_Visualizer;
    std::function<std::vector<MyPaintObj>()> copyOfPaintObjs;
    std::function<int()> nSpline_int;  // segments per stroke
    std::function<void()> update_TableView_Output;
    // Main thread: a message for the user (a line, and the details below it).
    std::function<void(const std::string& message, const std::string& informative)> tellUser;
  };
  // The controls held disabled while a snapshot runs, in the order they are saved, disabled and
  // restored; the colour swatches are hidden right after Button_ColorOption and shown again
  // right after it whatever their state before.
  struct Controls {
    std::vector<QWidget*> controls;
    QWidget* Button_ColorOption = nullptr;
    std::vector<QWidget*> swatches;
  };

  SnapshotController(Sources sources, Controls controls);
  // Waits a short while for a running snapshot to end. One the disk still holds goes on alone,
  // without the controller: its copy into the output folder is given up (the picture waits in
  // Temp for the next start), while a picture not yet whole in Temp is waited for by the
  // program's end.
  ~SnapshotController();
  SnapshotController(const SnapshotController&) = delete;
  SnapshotController& operator=(const SnapshotController&) = delete;

  // Main thread: starts a snapshot whose temporary photos are named by `dateTimeText`. False,
  // starting nothing, while another snapshot runs.
  bool startSnapshot(const std::string& dateTimeText);

  struct Shared;
  // The whole snapshot, on its own thread: it holds what it shares with the controller, which
  // may go while the snapshot writes.
  static void threadFunc_Snapshot(const std::shared_ptr<Shared>& shared, const std::string& dateTimeText,
                                  std::vector<MyPaintObj> paintObjs, int nSpline_int);
  void disableComponentWhenSnapshotStart();  // main thread
  void enableComponentWhenSnapshotFinish();  // main thread

  // NO from the start of a snapshot until its output list has been refreshed.
  std::atomic<bool> isSnapshotFinish{true};
  bool isRunning() const;

  // How long a photo may take to come. A session that stops answers at once; one whose camera
  // sends nothing more is given this long.
  std::chrono::milliseconds photoTimeLimit{std::chrono::seconds(5)};

  // The file written last (empty when the last snapshot wrote none), once the snapshot has ended.
  std::string lastOutputPath() const;

 private:
  // The output folder took no file: the log and the user learn where the picture is.
  static void tellSnapshotNotSaved(Shared& shared, const SnapshotWritten& written);

  Sources sources_;
  Controls controls_;
  std::vector<bool> savedEnabled_;  // main thread
  std::shared_ptr<Shared> shared_;
  platform::Thread snapshotThread_;  // main thread
};

// What the controller and its snapshot's thread share; each holds it.
struct SnapshotController::Shared {
  // Held by the thread while it uses the controller, and by the controller while it goes.
  std::mutex mutex;
  std::condition_variable idle;
  // Null once the controller has gone; written on the main thread under mutex, and read there
  // without it.
  SnapshotController* controller = nullptr;
  bool running = false;                      // guarded by mutex
  std::string lastOutputPath;                // guarded by mutex
  std::chrono::milliseconds photoTimeLimit{};  // copied at the start of each snapshot
  // The controller went while the snapshot was saving: its copy stops, and leaves the picture
  // in Temp.
  std::atomic<bool> stop{false};
  CopyUnderWay copies;
  const std::shared_ptr<PhotoFileTaker> photoTaker_Visualizer = PhotoFileTaker::create("Visualizer");
  const std::shared_ptr<PhotoFileTaker> photoTaker_VisualizerPIP = PhotoFileTaker::create("VisualizerPIP");
  // Set on the main thread while the snapshot thread waits.
  std::shared_ptr<platform::media::PhotoOutput> photoOutput_Visualizer;
  std::shared_ptr<platform::media::PhotoOutput> photoOutput_VisualizerPIP;
};
