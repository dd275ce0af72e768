#pragma once
// Telling the user that a pressed snapshot wrote no file because its photo never came.
#include <QWidget>
#include <string>

#include "camera/snapshot/PhotoFileTaker.h"

// Writes why to the daily log and, on a later turn of the main loop, shows an alert over the
// window of `control` (gone by then: over no window). `cause`: why the photo could not be saved,
// in the user's words, when the system said. Any thread; it waits for nobody.
void tellSnapshotNotTaken(PhotoOutcome why, const std::string& cause, QWidget* control);
