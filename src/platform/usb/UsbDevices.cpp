/*
 * Asks for the backend on each call and keeps nothing; whatever is not Simulated gets the list
 * read from sysfs.
 */
#include "platform/media/DeviceBackend.h"
#include "platform/usb/UsbDevice.h"
#include "platform/usb/linux/SysfsUsbDevices.h"
#include "platform/usb/simulated/SimulatedUsbSet.h"

namespace platform::usb {

UsbDeviceList usbDevices() {
  if (platform::media::deviceBackend() == platform::media::DeviceBackend::Simulated)
    return simulated::simulatedUsbDevices();
  return linux_usb::sysfsUsbDevices(linux_usb::kSysfsUsbDevices);
}

}  // namespace platform::usb
