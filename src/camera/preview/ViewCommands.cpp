#include "camera/preview/ViewCommands.h"

#include "platform/foundation/StringFormat.h"

float zoomAfterStep(float zoom, int direction) {
  constexpr float kStep = 0.2f;
  return zoom + (direction >= 0 ? kStep : -kStep);
}

bool softwareFreezeAfterCommand(const std::string& command, const std::string& euClass, bool current) {
  if (platform::intValue(command) != 1) return false;
  if (euClass == "R7N") return false;
  if (euClass == "R7M" || euClass == "R3M") return true;
  return current;
}
