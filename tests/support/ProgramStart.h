#pragma once

class MainViewController;

// Starts the program as main() does, on the simulated devices, and waits until the main view
// has loaded; nullptr when it did not load in time.
MainViewController* startProgram();

// Runs the event loop until the main view has shown `frames` more pictures, so that the work a
// frame queues behind its picture has been done for every frame before; false when frames stop.
bool letFramesPass(MainViewController* main, int frames = 3);
