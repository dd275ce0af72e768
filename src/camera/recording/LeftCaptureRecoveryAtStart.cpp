#include "camera/recording/LeftCaptureRecoveryAtStart.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <optional>

#include "camera/naming/CopyUnderWay.h"
#include "camera/recording/LeftCaptureReport.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/Thread.h"
#include "state/DailyLog.h"

struct LeftCaptureRecoveryAtStart::Shared {
  std::atomic<bool> stop{false};  // set under mutex, so that a wait for a held capture hears it
  CopyUnderWay copies;
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;  // guarded by mutex
};

namespace {

// How long the owner waits for a stopped recovery: between two of its questions it reads or
// writes at most a few megabytes.
constexpr auto kStopWait = std::chrono::seconds(2);
// How often a capture another running Visualizer holds is looked at again.
constexpr auto kHeldLook = std::chrono::milliseconds(500);

void logLine(const std::string& line) {
  platform::systemLog("<* " + line + " *>");
  WriteLogFile(line + "\n");
}

// Runs the step on the main thread later, unless the program is quitting or the owner has gone.
void tellLater(const std::weak_ptr<LeftCaptureRecoveryAtStart::Told>& told,
               std::function<void(LeftCaptureRecoveryAtStart::Told&)> step) {
  platform::runOnMainLater([told, step = std::move(step)] {
    if (const auto alive = told.lock(); alive && !platform::isQuitting()) step(*alive);
  });
}

// Waits until the next look at a held capture is due; false once the recovery is stopped.
bool waitForNextLook(LeftCaptureRecoveryAtStart::Shared& shared) {
  std::unique_lock lock(shared.mutex);
  shared.changed.wait_for(lock, kHeldLook, [&] { return shared.stop.load(); });
  return !shared.stop && !platform::isQuitting();
}

void recover(LeftCaptureRecoveryAtStart::Shared& shared, const std::weak_ptr<LeftCaptureRecoveryAtStart::Told>& told,
             const std::string& tempFolder, std::vector<LeftCaptureFile> found, const CaptureFileRequest& movies,
             const CaptureFileRequest& pictures) {
  using Told = LeftCaptureRecoveryAtStart::Told;
  LeftCaptureRecoveryHooks hooks;
  hooks.keepGoing = [&shared] { return !shared.stop && !platform::isQuitting(); };
  hooks.foundSome = [told] {
    tellLater(told, [](Told& t) {
      if (t.busy) t.busy();
    });
  };
  hooks.copies = &shared.copies;
  std::vector<LeftCapture> left = recoverLeftCaptures(tempFolder, std::move(found), movies, pictures, hooks);
  // Written here, so that a quit during the recovery still leaves what was done in the log.
  for (const LeftCapture& capture : left) logLine(leftCaptureLogLine(capture));
  std::vector<LeftCapture> held;
  std::copy_if(left.begin(), left.end(), std::back_inserter(held), [](const LeftCapture& capture) {
    return capture.outcome == LeftCapture::Outcome::InUse;
  });
  tellLater(told, [left = std::move(left)](Told& t) {
    if (t.done) t.done(left);
  });
  // What another running Visualizer held (one quitting while a slow disk holds its copy, its
  // one-copy lock let go first) is taken once it lets go, as long as this program runs, and
  // told as the recovery above is. The wait is a look now and then, so that a quit ends it.
  while (!held.empty() && waitForNextLook(shared)) {
    std::vector<LeftCapture> taken;
    for (auto it = held.begin(); it != held.end() && hooks.keepGoing();) {
      std::optional<LeftCapture> now = recoverLetGoCapture(*it, tempFolder, movies, pictures, hooks);
      if (now && now->outcome == LeftCapture::Outcome::InUse) {
        ++it;
        continue;
      }
      if (now) taken.push_back(std::move(*now));
      it = held.erase(it);
    }
    for (const LeftCapture& capture : taken) logLine(leftCaptureLogLine(capture));
    if (!taken.empty())
      tellLater(told, [taken = std::move(taken)](Told& t) {
        if (t.done) t.done(taken);
      });
  }
}

}  // namespace

LeftCaptureRecoveryAtStart::LeftCaptureRecoveryAtStart(std::string tempFolder, CaptureFileRequest movies,
                                                       CaptureFileRequest pictures, Told told)
    : tempFolder_(tempFolder), shared_(std::make_shared<Shared>()), told_(std::make_shared<Told>(std::move(told))) {
  // Listed here, before this program can record or take a snapshot: what it makes in the
  // temporary folder from now on, while the recovery runs beside the window, is its own to save,
  // and the recovery neither takes nor tells of it (held, it is no other Visualizer's; kept after
  // a failed save, it is of no earlier session).
  std::vector<LeftCaptureFile> found = findLeftCaptures(tempFolder);
  // The thread holds all it uses: it may outlive this object (see the destructor).
  platform::Thread::start("threadName_Recovery",
                          [shared = shared_, told = std::weak_ptr<Told>(told_), tempFolder = std::move(tempFolder),
                           found = std::move(found), movies = std::move(movies),
                           pictures = std::move(pictures)]() mutable {
    recover(*shared, told, tempFolder, std::move(found), movies, pictures);
    {
      std::lock_guard lock(shared->mutex);
      shared->ended = true;
    }
    shared->changed.notify_all();
  });
}

LeftCaptureRecoveryAtStart::~LeftCaptureRecoveryAtStart() {
  {
    std::unique_lock lock(shared_->mutex);
    shared_->stop = true;
    shared_->changed.notify_all();
    if (shared_->changed.wait_for(lock, kStopWait, [&] { return shared_->ended; })) return;
  }
  // Held in the disk: the program does not wait for it any longer. The thread is left to the
  // program's end, which waits for it only a short while too (platform::Thread::joinAllWithin).
  const CopyUnderWay::GivenUp given = shared_->copies.giveUp();
  for (const std::string& path : given.removed)
    logLine(platform::format("Quit: %s, left by the recovery's copy that was given up, is removed", path.c_str()));
  logLine(platform::format(
      "Quit: the recovery of left captures was stopped while the disk held it; what it had not moved stays in %s "
      "for the next start",
      tempFolder_.c_str()));
}
