#pragma once
// Owns the record of the one settings window there may be (a guarded pointer that clears when
// the window goes); it is read and written on the main thread only.

class QWidget;
class SettingsViewController;

// Adds the settings window and its six pane scenes to the "Main" storyboard, with the segue
// "Settings_Segue" that opens the window. Doing it again changes nothing.
void registerSettingsScenes();

// Opens the settings window over the sender's window, or brings the open one to the front:
// there is never more than one, since two would each write the whole settings file from their
// own controls. Over a window, it stays above it.
SettingsViewController* openSettingsWindow(QWidget* sender = nullptr);
