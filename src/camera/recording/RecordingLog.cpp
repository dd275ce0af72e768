/*
 * Words the recorder's log lines and passes them through logRecording, which writes each to both
 * logs. The lines are framed by "<*" and "*>", and droppedText gives the two that tell of dropped
 * pictures and sound the same wording.
 */
#include "camera/recording/RecordingLog.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "state/DailyLog.h"

void logRecording(const std::string& line) {
  platform::systemLog(line);
  // Only the daily log needs the line end added here, so callers pass their text without one.
  WriteLogFile(line + "\n");
}

void logNotSavedInTime(const std::string& outputPath, const std::string& where) {
  logRecording(platform::format(
      "<* Quit: the movie %s was not saved in time; it stays at %s and goes into the output folder at the next start *>",
      outputPath.c_str(), where.c_str()));
}

// The text gives a folder for the new copy rather than a file name, because the name is chosen
// only when the movie is saved again.
void logNotSavedInTimeNameLost(const std::string& outputPath, const std::string& lostName) {
  logRecording(platform::format(
      "<* Quit: the movie %s was not saved in time; its name %s was removed while it was recorded, so it is saved "
      "again in %s once its writer has finished it, and goes into the output folder at the next start; if Visualizer "
      "ends first (the daily log then says that a thread is still held by the disk), the movie is lost *>",
      outputPath.c_str(), lostName.c_str(), platform::folderOf(lostName).c_str()));
}

namespace {

// "23 pictures and 7.6 s of sound", or either alone; empty when nothing was dropped.
std::string droppedText(std::uint64_t pictures, double soundSeconds) {
  std::string text;
  // The cast makes the argument match %llu where std::uint64_t is another type, such as unsigned
  // long.
  if (pictures > 0) text = platform::format("%llu pictures", static_cast<unsigned long long>(pictures));
  // The " and " appears only after a picture count: 0 pictures and 7.6 s give "7.6 s of sound".
  // Any loss above zero is told, so 0.04 s reads "0.0 s of sound".
  if (soundSeconds > 0)
    text += platform::format("%s%.1f s of sound", text.empty() ? "" : " and ", soundSeconds);
  return text;
}

}  // namespace

void logDroppedWhileBehind(std::uint64_t pictures, double soundSeconds) {
  const std::string dropped = droppedText(pictures, soundSeconds);
  if (!dropped.empty()) logRecording("<* Recording dropped " + dropped + " while the encoder was behind *>");
}

void logNotFinishedInTime(const std::string& outputPath, double takenSeconds, double recordedSeconds,
                          std::uint64_t droppedPictures, double droppedSoundSeconds) {
  std::string line = platform::format(
      "<* Quit: the movie %s was not finished: its writer had taken the first %.1f s of the %.1f s recorded, and "
      "what it had not written by the end is not in it",
      outputPath.c_str(), takenSeconds, recordedSeconds);
  // The line is still without its closing mark here, so that the drops can join the same sentence;
  // 23 pictures and no sound add "; 23 pictures had been dropped while the encoder was behind".
  if (const std::string dropped = droppedText(droppedPictures, droppedSoundSeconds); !dropped.empty())
    line += "; " + dropped + " had been dropped while the encoder was behind";
  logRecording(line + " *>");
}
