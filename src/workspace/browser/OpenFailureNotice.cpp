#include "workspace/browser/OpenFailureNotice.h"

#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/Alert.h"

void tellOpenFailure(OpenFailure failure, const std::vector<std::string>& titles, const std::vector<std::string>& paths,
                     QWidget* parent) {
  if (titles.empty()) return;
  const bool open = failure == OpenFailure::Open;
  for (const std::string& path : paths)
    platform::systemLog(platform::format(open ? "<* No application opened %s *>" : "<* No application showed the information of %s *>",
                                         path.c_str()));
  std::string names;
  for (const std::string& title : titles) names += (names.empty() ? "" : "\n") + title;
  platform::Alert alert;
  alert.alertStyle = platform::Alert::Style::Warning;
  alert.messageText = QString::fromStdString(
      platform::localizedString(open ? "The file could not be opened" : "The file information could not be shown"));
  alert.informativeText =
      QString::fromStdString(names + "\n\n" + platform::localizedString("No application on this computer is set up to show it."));
  alert.addButtonWithTitle(QString::fromStdString(platform::localizedString("OK")));
  alert.runModal(parent);
}
