/*
 * Turns the results of a recovery into text for two readers. The log function gives one English
 * sentence per capture, built from the technical error text, while the alert function sorts the
 * whole batch into lists by outcome and joins them under localized headings, using the cause in
 * the user's words. Both depend only on what they are passed and keep nothing between calls, so
 * the recovery thread can log while the main thread builds an alert.
 */
#include "camera/recording/LeftCaptureReport.h"

#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/StringFormat.h"

using Outcome = LeftCapture::Outcome;

std::string leftCaptureLogLine(const LeftCapture& capture) {
  switch (capture.outcome) {
    case Outcome::Recovered:
      // The count only picks the wording: at 0 the movie was whole, or the capture is a picture,
      // and no cut is mentioned.
      if (capture.cutBytes > 0)
        return platform::format("Left capture %s recovered as %s, cut back by %llu bytes to its last whole fragment",
                                capture.leftAt.c_str(), capture.savedAt.c_str(),
                                static_cast<unsigned long long>(capture.cutBytes));
      return platform::format("Left capture %s recovered as %s", capture.leftAt.c_str(), capture.savedAt.c_str());
    case Outcome::NotMoved:
      return platform::format("Left capture %s could not be recovered: %s", capture.leftAt.c_str(),
                              capture.error.c_str());
    case Outcome::Unreadable:
      return platform::format("Left capture %s could not be read (%s); it stays where it is, untouched",
                              capture.leftAt.c_str(), capture.error.c_str());
    case Outcome::NothingToPlay:
      // The outcome does not say what kind of file it was, so the name's ending decides:
      // "snapshot.png" is told of as empty, "movie_2.mov" as a movie that ended too early.
      if (!capture.leftAt.ends_with(".mov") && !capture.leftAt.ends_with(".mp4"))
        return platform::format("Left capture %s was empty; it was removed", capture.leftAt.c_str());
      return platform::format("Left movie %s ended before its first whole second and held nothing to play; it was removed",
                              capture.leftAt.c_str());
    case Outcome::NotAMovie:
      return platform::format("Left file %s holds no movie; it is left as it is", capture.leftAt.c_str());
    case Outcome::InUse:
      return platform::format(
          "Left capture %s is held by another running Visualizer; it is left alone until that Visualizer lets go of it",
          capture.leftAt.c_str());
    case Outcome::SavedBefore:
      return platform::format("Left capture %s had been saved whole as %s before Visualizer ended; it was removed",
                              capture.leftAt.c_str(), capture.savedAt.c_str());
    case Outcome::PartialCopyRemoved:
      return platform::format("Partial file %s, left by a Visualizer that ended while writing it, was removed",
                              capture.leftAt.c_str());
    case Outcome::LocksRefused:
      // Here leftAt is the temporary folder itself, not one capture: a single entry stands for
      // everything in it.
      return platform::format(
          "Left captures in %s were not recovered: files there cannot be locked (%s), so a movie another running "
          "Visualizer records there cannot be told from a left one; they stay where they are",
          capture.leftAt.c_str(), capture.error.c_str());
    case Outcome::FolderNotThere:
      return platform::format(
          "Left capture %s was being saved into %s, which is not there now; it stays where it is until that folder is "
          "back",
          capture.leftAt.c_str(), capture.waitsFor.c_str());
  }
  // Reached only by a value without a case above; a new outcome needs its own, or its log line is
  // empty.
  return {};
}

std::optional<UserMessage> leftCapturesMessage(const std::vector<LeftCapture>& captures) {
  std::string endedWhileRecording, endedWhileSaving, keptEarlier, notMoved, unreadable, folderNotThere;
  for (const LeftCapture& capture : captures) {
    // Each entry brings its own leading line break, so it can follow a heading or another entry
    // directly.
    const std::string where = "\n" + capture.leftAt + (capture.cause.empty() ? "" : " (" + capture.cause + ")");
    // The order of the tests matters: leftWhileSaving refines leftByEndedProgram, so testing the
    // latter first would list a finished movie as one cut off while recording. With neither set,
    // the capture was kept after a failed save.
    if (capture.outcome == Outcome::Recovered)
      (capture.leftWhileSaving ? endedWhileSaving : capture.leftByEndedProgram ? endedWhileRecording : keptEarlier) +=
          "\n" + capture.savedAt;
    else if (capture.outcome == Outcome::NotMoved)
      notMoved += where;
    else if (capture.outcome == Outcome::Unreadable)
      unreadable += where;
    else if (capture.outcome == Outcome::FolderNotThere)
      folderNotThere += "\n" + platform::localizedString("Recovered_WaitsFor", {capture.leftAt, capture.waitsFor});
  }
  const bool anyRecovered = !endedWhileRecording.empty() || !endedWhileSaving.empty() || !keptEarlier.empty();
  const bool anyLeft = !notMoved.empty() || !unreadable.empty() || !folderNotThere.empty();
  // Outcomes that match no branch above add to no list, so a batch of only those raises no alert.
  if (!anyRecovered && !anyLeft) return std::nullopt;
  std::string informative;
  // An empty list leaves out its heading too, and the blank line goes only between sections, never
  // before the first.
  const auto section = [&](const char* key, const std::string& list) {
    if (list.empty()) return;
    informative += (informative.empty() ? "" : "\n\n") + platform::localizedString(key) + list;
  };
  section("Recovered_EndedWhileRecording", endedWhileRecording);
  section("Recovered_EndedWhileSaving", endedWhileSaving);
  section("Recovered_KeptEarlier", keptEarlier);
  section("Recovered_NotMoved", notMoved);
  section("Recovered_Unreadable", unreadable);
  section("Recovered_FolderNotThere", folderNotThere);
  // One capture recovered and one unreadable gives the "some" title; the unreadable one alone
  // gives the "none" title.
  const char* title = !anyLeft ? "Recovered_Title" : anyRecovered ? "Recovered_SomeNotMoved_Title" : "Recovered_NoneMoved_Title";
  return UserMessage{platform::localizedString(title), informative};
}
