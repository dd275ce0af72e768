#pragma once

// Registers the scenes and segues of the "Main" storyboard: the start-up window (initial),
// the main window opened by "Main_Segue" and the device-search window opened by
// "FindDevices_Segue".
void registerMainStoryboard();
