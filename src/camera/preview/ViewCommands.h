#pragma once
#include <string>

// The camera menu's view commands as state changes; the frame path applies them to the next frame.

// The zoom value after a zoom-in (+1) or zoom-out (-1) step of 0.2, unbounded here.
float zoomAfterStep(float zoom, int direction);

// The software freeze after a freeze command ("1" or anything else) for a camera of a vendor
// class: a camera that freezes itself ("R7N") turns the software freeze off; "R7M" and "R3M"
// freeze in software; other classes keep the current state. Any command other than 1 unfreezes.
bool softwareFreezeAfterCommand(const std::string& command, const std::string& euClass, bool current);
