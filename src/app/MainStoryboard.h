#pragma once

// Registers the scenes and segues of the "Main" storyboard: the start-up window (initial),
// and the main window opened by "Main_Segue".
void registerMainStoryboard();
