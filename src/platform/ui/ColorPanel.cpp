/*
 * Opens Qt's colour dialog and waits for the answer; one atomic flag shared by the whole program,
 * true at start, decides whether the dialog leaves out opacity.
 */
#include "platform/ui/ColorPanel.h"

#include <QColorDialog>
#include <atomic>

namespace platform {
namespace {
std::atomic<bool> g_ignoresAlpha{true};
}

void ColorPanel::setIgnoresAlpha(bool ignores) { g_ignoresAlpha = ignores; }

bool ColorPanel::ignoresAlpha() { return g_ignoresAlpha; }

QColor ColorPanel::chooseColor(const QColor& initial, QWidget* parent, const QString& title) {
  QColorDialog::ColorDialogOptions options;
  if (!g_ignoresAlpha) options |= QColorDialog::ShowAlphaChannel;
  return QColorDialog::getColor(initial, parent, title, options);
}

}  // namespace platform
