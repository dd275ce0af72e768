#pragma once
#include "platform/media/DeviceBackend.h"

class MainViewController;

// Starts the program as main() does, on the simulated devices (or, with DeviceBackend::System,
// on the devices the process sees: under the emulated devices, the emulated camera), and waits
// until the main view has loaded; nullptr when it did not load in time.
MainViewController* startProgram(
    platform::media::DeviceBackend backend = platform::media::DeviceBackend::Simulated);

// Runs the event loop until the main view has shown `frames` more pictures, so that the work a
// frame queues behind its picture has been done for every frame before; false when frames stop.
bool letFramesPass(MainViewController* main, int frames = 3);

// Starts the program as startProgram does and waits until its picture and its annotation layers
// are shown, the work queued by the first frames is done and its window is the key window, which
// alone passes pointer moves to the view's tracking area; nullptr when any of it did not come.
MainViewController* startProgramReadyForGestures();
