/*
 * Turns a failed hand-over to the desktop into log lines and one warning alert. The kind of
 * failure picks a set of texts; the paths fill the log, the titles fill the alert, and the two
 * lists are not matched up by index here.
 */
#include "workspace/browser/OpenFailureNotice.h"

#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/Alert.h"

namespace {

struct FailureTexts {
  const char* logLine;  // a format for the path
  const char* message;
  const char* explanation;
};

FailureTexts textsFor(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::Open:
      return {"<* No application opened %s *>", "The file could not be opened",
              "No application on this computer is set up to show it."};
    case OpenFailure::Properties:
      return {"<* No application showed the information of %s *>", "The file information could not be shown",
              "No application on this computer is set up to show it."};
    case OpenFailure::Folder:
      // Folder takes the return after the switch, which also gives a value outside the enumerators
      // a result.
      break;
  }
  return {"<* No file manager opened %s *>", "The folder could not be opened",
          "No file manager on this computer is set up to show it."};
}

}  // namespace

void tellOpenFailure(OpenFailure failure, const std::vector<std::string>& titles, const std::vector<std::string>& paths,
                     QWidget* parent) {
  // No titles means nothing failed, so callers can pass their lists without checking; paths alone
  // would be neither logged nor shown.
  if (titles.empty()) return;
  const FailureTexts texts = textsFor(failure);
  for (const std::string& path : paths) platform::systemLog(platform::format(texts.logLine, path.c_str()));
  std::string names;
  // The line break goes in front of a title only once names holds text, so "a.jpg" and "b.mp4"
  // take two lines with no blank line at either end.
  for (const std::string& title : titles) names += (names.empty() ? "" : "\n") + title;
  platform::Alert alert;
  alert.alertStyle = platform::Alert::Style::Warning;
  alert.messageText = QString::fromStdString(platform::localizedString(texts.message));
  alert.informativeText = QString::fromStdString(names + "\n\n" + platform::localizedString(texts.explanation));
  alert.addButtonWithTitle(QString::fromStdString(platform::localizedString("OK")));
  alert.runModal(parent);
}
