#pragma once
#include <QString>
#include <string>
#include <vector>

class QComboBox;
class QWidget;

// Small helpers the settings panes share for their controls.

// The localized text of an English key; a key without an entry shows as itself.
QString localizedText(const std::string& key);

// Empties a pop-up and adds one item per key, each shown localized, in list order.
void fillPopUpWithKeys(QComboBox* popUp, const std::vector<std::string>& keys);

// Selects item index when the pop-up has it; an index the list no longer holds (the list was
// rebuilt since the index was chosen) selects nothing rather than a wrong item.
void selectPopUpItem(QComboBox* popUp, long index);

// Places a child of a fixed-size pane by a bottom-left based frame, as the layouts state them.
void placeInPane(QWidget* view, double x, double y, double width, double height);
