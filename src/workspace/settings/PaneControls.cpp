/*
 * Wraps localization, pop-up filling and selection, and frame placement for the panes.
 */
#include "workspace/settings/PaneControls.h"

#include <QComboBox>

#include "platform/foundation/LocalizedStrings.h"
#include "platform/ui/ViewGeometry.h"

QString localizedText(const std::string& key) {
  return QString::fromStdString(platform::localizedString(key, ""));
}

void fillPopUpWithKeys(QComboBox* popUp, const std::vector<std::string>& keys) {
  popUp->clear();
  for (const std::string& key : keys) popUp->addItem(localizedText(key));
}

void selectPopUpItem(QComboBox* popUp, long index) {
  // With three items, 0 to 2 are selected as given; 3 or -1 becomes -1, which Qt shows as no
  // selection.
  popUp->setCurrentIndex(index >= 0 && index < popUp->count() ? static_cast<int>(index) : -1);
}

void placeInPane(QWidget* view, double x, double y, double width, double height) {
  platform::setFrame(view, {x, y, width, height});
}
