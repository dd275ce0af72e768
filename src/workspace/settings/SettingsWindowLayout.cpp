/*
 * Keeps the Close button's placement rule as plain arithmetic, free of any widget.
 */
#include "workspace/settings/SettingsWindowLayout.h"

double closeButtonOriginX(long tabIndex, double contentWidth, double closeWidth) {
  if (tabIndex == SettingsTab_About) return (contentWidth - closeWidth) * 0.5;
  return contentWidth - 10 - closeWidth;
}
