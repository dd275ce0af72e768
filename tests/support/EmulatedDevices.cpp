/*
 * Gets the test program running with the emulation library preloaded, then forwards each call to a
 * C function of that library found by name. Since the symbols are looked up at run time, the
 * program links without the library. The restart has to come first: without the preload the
 * forwarding functions throw, and only loaded() can be asked.
 */
#include "support/EmulatedDevices.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace emulated_devices {
namespace {

template <typename Function>
Function lookUp(const char* name) {
  auto* found = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
  if (!found) throw std::runtime_error(std::string("the emulated devices are not preloaded: no ") + name);
  return found;
}
// The declared function supplies the pointer type and its name the text to look up, so arguments
// are checked against the header. decltype does not evaluate its operand, so no link-time
// reference arises.
#define CALL(name, ...) lookUp<decltype(&::name)>(#name)(__VA_ARGS__)

}  // namespace

bool runUnderEmulatedDevices() {
  const char* preload = std::getenv("LD_PRELOAD");
  // Ends the restart: the second run finds the library in its environment and goes on from here.
  if (preload && std::strstr(preload, VZ_EMULATION_LIBRARY)) return true;
  // Replaces whatever LD_PRELOAD held before; execv passes the changed environment on.
  setenv("LD_PRELOAD", VZ_EMULATION_LIBRARY, 1);
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<char*> arguments;
  // The arguments are separated by zero bytes: "test", zero, "-x", zero gives pointers at 0 and 5.
  // They point into `all`, which must stay unchanged until execv.
  for (std::size_t at = 0; at < all.size(); at += std::strlen(all.c_str() + at) + 1) arguments.push_back(&all[at]);
  arguments.push_back(nullptr);
  // Returns only on failure; otherwise the new run takes over this process and the throw is never
  // reached.
  execv("/proc/self/exe", arguments.data());
  throw std::runtime_error("cannot start the test program again under the emulated devices");
}

// Tests for one symbol directly instead of through CALL, which would throw when it is absent.
bool loaded() { return dlsym(RTLD_DEFAULT, "vz_emulated_unplug") != nullptr; }
void unplug() { CALL(vz_emulated_unplug); }
void replug() { CALL(vz_emulated_replug); }
void inject(vz_emulated_fault fault, int count) { CALL(vz_emulated_inject, fault, count); }
void setStepping(bool on) { CALL(vz_emulated_set_stepping, on ? 1 : 0); }
void step(int frames) { CALL(vz_emulated_step, frames); }
void burst(int frames) { CALL(vz_emulated_burst, frames); }
void setStalled(bool on) { CALL(vz_emulated_set_stalled, on ? 1 : 0); }
void setStallAfter(double seconds) { CALL(vz_emulated_set_stall_after, seconds); }
void setOnlyFormat(unsigned int fourcc) { CALL(vz_emulated_set_only_format, fourcc); }
void setOnlySize(unsigned int width, unsigned int height) { CALL(vz_emulated_set_only_size, width, height); }
void setLinePadding(unsigned int bytes) { CALL(vz_emulated_set_line_padding, bytes); }
void setGrantedRate(unsigned int framesPerSecond) { CALL(vz_emulated_set_granted_rate, framesPerSecond); }
void failControls(int error, int count) { CALL(vz_emulated_fail_controls, error, count); }
void setAutoModeRefusal(int error) { CALL(vz_emulated_set_auto_mode_refusal, error); }
void failExtensionUnit(int error, int count) { CALL(vz_emulated_fail_extension_unit, error, count); }
void overrunMicrophone() { CALL(vz_emulated_overrun_microphone); }
void suspendMicrophone() { CALL(vz_emulated_suspend_microphone); }
long count(vz_emulated_counter which) { return CALL(vz_emulated_count, which); }

platform::usb::simulated::SimulatedUsbDevice& usbDevice() {
  return *static_cast<platform::usb::simulated::SimulatedUsbDevice*>(CALL(vz_emulated_usb_device));
}

}  // namespace emulated_devices
