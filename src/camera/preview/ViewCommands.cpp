/*
 * Computes zoom steps and freeze states, and applies zoom changes through compare-exchange loops
 * that retry from the reloaded value.
 */
#include "camera/preview/ViewCommands.h"

#include "platform/foundation/StringFormat.h"

float zoomAfterStep(float zoom, int direction) {
  constexpr float kStep = 0.2f;
  return zoom + (direction >= 0 ? kStep : -kStep);
}

void stepZoom(std::atomic<float>& zoom, int direction) {
  float current = zoom.load();
  while (!zoom.compare_exchange_weak(current, zoomAfterStep(current, direction))) {
  }
}

void storeDrawnZoom(std::atomic<float>& zoom, float drawnFrom, float drawn) {
  float current = zoom.load();
  // Drawn from 1.0 as 1.5 while one step made it 1.2, this stores 1.7.
  while (!zoom.compare_exchange_weak(current, current == drawnFrom ? drawn : drawn + (current - drawnFrom))) {
  }
}

bool softwareFreezeAfterCommand(const std::string& command, const std::string& euClass, bool current) {
  // Tested before the class, so unfreezing also works for classes that otherwise keep their state.
  if (platform::intValue(command) != 1) return false;
  if (euClass == "R7N") return false;
  if (euClass == "R7M" || euClass == "R3M") return true;
  return current;
}
