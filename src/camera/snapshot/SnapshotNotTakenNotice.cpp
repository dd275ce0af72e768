/*
 * Turns the outcome of a photo request into a daily log entry and a warning alert. The entry is
 * written at once on the calling thread, while the alert is built there but shown on a later turn
 * of the main loop. The system's cause is added to both only when the photo came and could not be
 * saved.
 */
#include "camera/snapshot/SnapshotNotTakenNotice.h"

#include <QPointer>

#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/Alert.h"
#include "state/DailyLog.h"

namespace {

struct Reason {
  const char* stringKey;  // the user's explanation, from the strings table
  const char* logText;    // the daily log's
};

// Written has no text of its own and falls to the camera-stopped one, as would a value outside the
// enum.
Reason reasonFor(PhotoOutcome why) {
  switch (why) {
    case PhotoOutcome::NoPhotoInTime:
      return {"Snapshot_NotTaken_NoPhotoInTime", "the camera sent no photo in time"};
    case PhotoOutcome::NotSaved:
      return {"Snapshot_NotTaken_NotSaved", "the photo could not be saved in the Temp folder"};
    case PhotoOutcome::CameraStopped:
    case PhotoOutcome::Written:
      break;
  }
  return {"Snapshot_NotTaken_CameraStopped", "the camera's picture stopped before the photo was taken"};
}

}  // namespace

void tellSnapshotNotTaken(PhotoOutcome why, const std::string& cause, QWidget* control) {
  const Reason reason = reasonFor(why);
  const bool withCause = why == PhotoOutcome::NotSaved && !cause.empty();
  // The joined temporary string lives until the whole statement ends, so its c_str() is still
  // valid while format reads it.
  WriteLogFile(platform::format("\nSnapshot not taken: %s%s\n", reason.logText, withCause ? (": " + cause).c_str() : ""));
  platform::AlertRequest request;
  request.alertStyle = platform::AlertStyle::Warning;
  request.messageText = platform::localizedString("Snapshot_NotTaken");
  request.informativeText = withCause ? platform::localizedString("Snapshot_NotTaken_NotSavedBecause", {cause})
                                      : platform::localizedString(reason.stringKey);
  request.buttonTitles = {platform::localizedString("OK")};
  // Shown once the snapshot has ended: the controls are back while the user reads it.
  platform::runOnMainLater([request, near = QPointer<QWidget>(control)] {
    // The QPointer becomes null when its widget is destroyed, so a control that went in the
    // meantime is not touched.
    platform::runAlert(request, near ? near->window() : nullptr);
  });
}
