#pragma once
#include <string>

#include "support/emulated/EmulatedDevicesApi.h"

namespace platform::usb::simulated {
class SimulatedUsbDevice;
}

// The emulated devices a test process runs on (see EmulatedDevicesApi.h). The library is preloaded into the process (see
// runUnderEmulatedDevices); these reach its controls by name at run time.
namespace emulated_devices {

// Starts the test program again with the emulation preloaded, unless it already is. Called
// before main, so the program's own state is never seen twice.
bool runUnderEmulatedDevices();

bool loaded();
void unplug();
void replug();
void inject(vz_emulated_fault fault, int count);
void setStepping(bool on);
void step(int frames);
void burst(int frames);
void setStalled(bool on);
void setStallAfter(double seconds);
void setOnlyFormat(unsigned int fourcc);
void setOnlySize(unsigned int width, unsigned int height);
void setLinePadding(unsigned int bytes);
void setGrantedRate(unsigned int framesPerSecond);
void failControls(int error, int count);
void setAutoModeRefusal(int error);
void failExtensionUnit(int error, int count);
void overrunMicrophone();
void suspendMicrophone();
long count(vz_emulated_counter which);
// The camera's USB device as its firmware sees it: its request log and control values.
platform::usb::simulated::SimulatedUsbDevice& usbDevice();

}  // namespace emulated_devices
