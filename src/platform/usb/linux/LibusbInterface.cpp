/*
 * Finds a device by bus number and port path, opens it with libusb and wraps the handle for
 * sending control requests. The wrapper owns the handle and closes it when destroyed. The handles
 * share one context that is freed at process exit, so wrappers must be gone by then.
 */
#include "platform/usb/linux/LibusbInterface.h"

#include <libusb.h>

#include <algorithm>
#include <array>

namespace platform::usb::linux_usb {
namespace {

constexpr unsigned kTimeoutMs = 1000;
constexpr int kMaxPortDepth = 7;

// One libusb context for the process, made on first use.
libusb_context* context() {
  struct Holder {
    // Must stay ahead of status, or this initializer would wipe the pointer libusb_init stored. A
    // failed init is remembered and not tried again.
    libusb_context* ctx = nullptr;
    int status = libusb_init(&ctx);
    ~Holder() {
      if (ctx) libusb_exit(ctx);
    }
  };
  static Holder holder;
  return holder.status == 0 ? holder.ctx : nullptr;
}

class LibusbInterface : public UsbInterface {
 public:
  LibusbInterface(libusb_device_handle* handle, std::uint8_t number) : handle_(handle), number_(number) {}
  ~LibusbInterface() override { libusb_close(handle_); }
  std::uint8_t interfaceNumber() const override { return number_; }

  bool sendControlRequest(ControlRequest& request) override {
    // Makes room for a read; data to be written is cut or zero-padded to wLength.
    request.data.resize(request.wLength);
    const int done = libusb_control_transfer(handle_, request.bmRequestType, request.bRequest, request.wValue,
                                             request.wIndex, request.data.data(), request.wLength, kTimeoutMs);
    // After a short read data still has wLength bytes, so lengthDone tells how many count.
    request.lengthDone = done > 0 ? static_cast<std::uint32_t>(done) : 0;
    return done >= 0;
  }

 private:
  libusb_device_handle* handle_;
  std::uint8_t number_;
};

}  // namespace

std::unique_ptr<UsbInterface> openLibusbInterface(std::uint8_t bus, const std::vector<std::uint8_t>& ports,
                                                  std::uint8_t interfaceNumber, int& status) {
  libusb_context* ctx = context();
  if (!ctx) {
    status = LIBUSB_ERROR_OTHER;
    return nullptr;
  }
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(ctx, &list);
  if (count < 0) {
    status = static_cast<int>(count);
    return nullptr;
  }
  status = LIBUSB_ERROR_NO_DEVICE;
  libusb_device_handle* handle = nullptr;
  for (ssize_t i = 0; i < count; ++i) {
    std::array<std::uint8_t, kMaxPortDepth> path{};
    // An error gives a negative depth, which matches no port count, so that device is skipped.
    const int depth = libusb_get_port_numbers(list[i], path.data(), kMaxPortDepth);
    if (libusb_get_bus_number(list[i]) != bus || depth != static_cast<int>(ports.size()) ||
        !std::equal(ports.begin(), ports.end(), path.begin()))
      continue;
    status = libusb_open(list[i], &handle);
    break;
  }
  // Drops the list's device references; an open handle holds its own.
  libusb_free_device_list(list, 1);
  if (!handle) return nullptr;
  status = 0;
  return std::make_unique<LibusbInterface>(handle, interfaceNumber);
}

}  // namespace platform::usb::linux_usb
