#include "state/DailyLog.h"

#include <mutex>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringFormat.h"
#include "state/GlobalVar.h"

void WriteLogFile(std::string_view text) {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (platform::intValue(g.strSettings_ExportLog_Current.get()) != 1) return;
  static std::mutex appendMutex;  // one append at a time: texts of two threads never interleave
  std::lock_guard lock(appendMutex);
  platform::appendToExistingFile(g.stringOfPath_LogFile, text);
}
