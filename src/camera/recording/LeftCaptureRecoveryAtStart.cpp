#include "camera/recording/LeftCaptureRecoveryAtStart.h"

#include "camera/recording/LeftCaptureReport.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/SystemLog.h"
#include "state/DailyLog.h"

namespace {

// Runs the step on the main thread later, unless the program is quitting or the owner has gone.
void tellLater(const std::weak_ptr<LeftCaptureRecoveryAtStart::Told>& told,
               std::function<void(LeftCaptureRecoveryAtStart::Told&)> step) {
  platform::runOnMainLater([told, step = std::move(step)] {
    if (const auto alive = told.lock(); alive && !platform::isQuitting()) step(*alive);
  });
}

}  // namespace

LeftCaptureRecoveryAtStart::LeftCaptureRecoveryAtStart(std::string tempFolder, CaptureFileRequest movies,
                                                       CaptureFileRequest pictures, Told told)
    : told_(std::make_shared<Told>(std::move(told))) {
  thread_ = platform::Thread::start(
      "threadName_Recovery", [this, tempFolder = std::move(tempFolder), movies = std::move(movies),
                              pictures = std::move(pictures)] { run(tempFolder, movies, pictures); });
}

LeftCaptureRecoveryAtStart::~LeftCaptureRecoveryAtStart() {
  stop_ = true;
  thread_.join();
}

void LeftCaptureRecoveryAtStart::run(const std::string& tempFolder, const CaptureFileRequest& movies,
                                     const CaptureFileRequest& pictures) {
  const std::weak_ptr<Told> told = told_;
  LeftCaptureRecoveryHooks hooks;
  hooks.keepGoing = [this] { return !stop_ && !platform::isQuitting(); };
  hooks.foundSome = [told] {
    tellLater(told, [](Told& t) {
      if (t.busy) t.busy();
    });
  };
  std::vector<LeftCapture> left = recoverLeftCaptures(tempFolder, movies, pictures, hooks);
  // Written here, so that a quit during the recovery still leaves what was done in the log.
  for (const LeftCapture& capture : left) {
    const std::string line = leftCaptureLogLine(capture);
    platform::systemLog("<* " + line + " *>");
    WriteLogFile(line + "\n");
  }
  tellLater(told, [left = std::move(left)](Told& t) {
    if (t.done) t.done(left);
  });
}
