#pragma once
#include <QColor>
#include <QString>

class QWidget;

namespace platform {

// The colour chooser. Whether it offers opacity is one application-wide choice.
class ColorPanel {
 public:
  static void setIgnoresAlpha(bool ignores);
  static bool ignoresAlpha();
  // Asks the user for a colour; an invalid colour when the dialog was cancelled.
  static QColor chooseColor(const QColor& initial, QWidget* parent, const QString& title);
};

}  // namespace platform
