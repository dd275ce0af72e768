#pragma once
#include <atomic>
#include <string>

// The camera menu's view commands as state changes; the frame path applies them to the next frame.

// The zoom value after a zoom-in (+1) or zoom-out (-1) step of 0.2, unbounded here.
float zoomAfterStep(float zoom, int direction);

// The menu's steps and the frame path's store-back change one shared zoom value from two
// threads. A step is one atomic change, and a frame stores the zoom it was drawn with only as a
// replacement of the value it was drawn from: steps that came while it rendered are kept on top
// of the drawn zoom, so every step counts from the zoom the user saw.
void stepZoom(std::atomic<float>& zoom, int direction);
void storeDrawnZoom(std::atomic<float>& zoom, float drawnFrom, float drawn);

// The software freeze after a freeze command ("1" or anything else) for a camera of a vendor
// class: a camera that freezes itself ("R7N") turns the software freeze off; "R7M" and "R3M"
// freeze in software; other classes keep the current state. Any command other than 1 unfreezes.
bool softwareFreezeAfterCommand(const std::string& command, const std::string& euClass, bool current);
