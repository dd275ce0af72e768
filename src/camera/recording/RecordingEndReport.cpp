/*
 * Picks the message for the end of a recording by testing its facts in a fixed order. A quit gives
 * none, and a recording that never got a picture gets a text of its own. The other reasons pair a
 * headline with whereSaved's account of where the movie is.
 */
#include "camera/recording/RecordingEndReport.h"

#include "platform/foundation/LocalizedStrings.h"

namespace {

std::string text(const char* key) { return platform::localizedString(key); }

// Where the movie is, or that there is none and why, unless the message above says why already.
std::string whereSaved(const RecordingEndFacts& facts) {
  if (facts.savedInOutputFolder) return platform::localizedString("Recording_SavedAs", {facts.savedPath});
  // A path without savedInOutputFolder means the movie was kept elsewhere, so the text gives the
  // cause along with the place.
  if (!facts.savedPath.empty()) return platform::localizedString("Recording_KeptAt", {facts.copyCause, facts.savedPath});
  // With no copyCause, a Stop whose writerCause is "disk full" names that cause here; the same
  // facts with WriterFailed give the plain text, as the headline already carries it.
  const std::string& cause = !facts.copyCause.empty()                    ? facts.copyCause
                             : facts.reason == RecordingEnd::WriterFailed ? std::string()
                                                                          : facts.writerCause;
  if (!cause.empty()) return platform::localizedString("Recording_NothingSavedBecause", {cause});
  return text("Recording_NothingSaved");
}

}  // namespace

std::optional<UserMessage> recordingEndMessage(const RecordingEndFacts& facts) {
  if (facts.reason == RecordingEnd::Quit) return std::nullopt;
  // No picture because none came from the camera; one the writer lost is told as its failure.
  if (!facts.hadPicture && facts.savedPath.empty() && facts.reason != RecordingEnd::WriterFailed &&
      facts.writerCause.empty())
    return UserMessage{text("Recording_NoPicture"), text("Recording_NoPicture_Details")};
  switch (facts.reason) {
    case RecordingEnd::CameraLost:
      return UserMessage{text("Recording_CameraLost"), whereSaved(facts)};
    case RecordingEnd::CameraStalled:
      return UserMessage{text("Recording_CameraStalled"), whereSaved(facts)};
    case RecordingEnd::WriterFailed:
      return UserMessage{platform::localizedString("Recording_WriterFailed", {facts.writerCause}), whereSaved(facts)};
    case RecordingEnd::Stop:
    case RecordingEnd::Quit:
      break;
  }
  // Only Stop gets this far, since Quit returned at the top and is listed just to complete the
  // switch.
  if (facts.savedInOutputFolder) return std::nullopt;
  return UserMessage{text("Recording_NotSaved"), whereSaved(facts)};
}
