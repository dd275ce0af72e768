#pragma once
// Telling the user that a pressed snapshot wrote no file because its photo never came.
#include <QWidget>

#include "camera/snapshot/PhotoFileTaker.h"

// Writes why to the daily log and, on a later turn of the main loop, shows an alert over the
// window of `control` (gone by then: over no window). Any thread; it waits for nobody.
void tellSnapshotNotTaken(PhotoOutcome why, QWidget* control);
