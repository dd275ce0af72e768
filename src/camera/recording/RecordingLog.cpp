#include "camera/recording/RecordingLog.h"

#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "state/DailyLog.h"

void logRecording(const std::string& line) {
  platform::systemLog(line);
  WriteLogFile(line + "\n");
}

void logNotSavedInTime(const std::string& outputPath, const std::string& where) {
  logRecording(platform::format(
      "<* Quit: the movie %s was not saved in time; it stays at %s and goes into the output folder at the next start *>",
      outputPath.c_str(), where.c_str()));
}
