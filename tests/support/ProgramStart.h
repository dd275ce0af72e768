#pragma once

class MainViewController;

// Starts the program as main() does, on the simulated devices, and waits until the main view
// has loaded; nullptr when it did not load in time.
MainViewController* startProgram();
