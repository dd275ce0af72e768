#include "app/MainViewController.h"

// The tick of the disappearing-ink timer. Ink strokes arrive with the pen tools; with no ink
// on the canvas a tick has nothing to fade.
void MainViewController::timer_ProcessingDisappearInk() {}
