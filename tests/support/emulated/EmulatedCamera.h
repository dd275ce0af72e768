#pragma once
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "EmulatedControls.h"
#include "EmulatedDevicesApi.h"
#include "EmulatedFrames.h"
#include "EmulatedSoundCard.h"
#include "EmulatedSysfs.h"
#include "platform/usb/simulated/SimulatedUsbDevice.h"

// The emulated UVC document camera as its drivers show it: a capture node and a metadata node
// under /dev, the control device of its microphone's sound card, streaming through memory-mapped buffers, its controls answered by the simulated
// camera's firmware, and its USB device in sysfs. It follows the V4L2 API and uvcvideo strictly:
// enumerations end with EINVAL, a format change with buffers allocated is EBUSY, an empty queue
// on a non-blocking descriptor is EAGAIN, and after an unplug every call is ENODEV.
namespace emulated {

// Buffers are mapped at page-aligned offsets, as the kernel places them.
inline std::size_t pageAligned(std::size_t length) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (length + page - 1) / page * page;
}

class EmulatedCamera {
 public:
  static EmulatedCamera& instance();

  std::optional<std::string> redirect(const char* path) const { return sysfs_.redirect(path); }
  std::vector<std::string> nodePaths();

  // Each returns what the C library call returns, with errno set on failure.
  int open(const char* path, int flags);
  int close(int fd);
  int ioctl(int fd, unsigned long request, void* argument);
  void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset);
  // The events of an open node, as the driver's poll gives them. A node with nothing to report
  // has its wake-up cleared; anything that changes its events sets it again.
  short pollEvents(int fd, short requested);

  // Test control.
  void unplug();
  void replug();
  void injectFaults(vz_emulated_fault fault, int count);
  void setStepping(bool stepping);
  void step(int frames);
  void setStalled(bool stalled);
  void setOnlyFormat(std::uint32_t pixelFormat);
  long counter(vz_emulated_counter which);
  void countMapping(int change);
  platform::usb::simulated::SimulatedUsbDevice* usbDevice();

 private:
  EmulatedCamera();

  struct Buffer {
    int memory = -1;  // memfd holding the buffer
    void* data = nullptr;
    std::size_t length = 0;
    std::uint32_t offset = 0;
    bool queued = false, done = false;
    v4l2_buffer last{};
  };
  enum class NodeKind { Capture, Metadata, SoundControl };
  struct OpenNode {
    int generation = 0;
    NodeKind kind = NodeKind::Capture;
    bool nonBlocking = false;
  };
  struct Format {
    std::uint32_t pixelFormat = V4L2_PIX_FMT_MJPEG;
    FrameSize size;
    std::uint32_t intervalNumerator = 1, intervalDenominator = 30;
  };

  int streamIoctl(int fd, const OpenNode& node, unsigned long request, void* argument,
                  std::unique_lock<std::mutex>& lock);
  std::vector<FrameSize> sizesOf(std::uint32_t pixelFormat) const;
  void fillFormat(v4l2_format& format) const;
  void signal();                   // caller holds mutex_
  void freeBuffers();              // caller holds mutex_
  void stopStreaming(std::unique_lock<std::mutex>& lock);
  void produce();
  void deliver(Buffer& buffer, std::uint32_t index);  // caller holds mutex_
  void plug();                     // caller holds mutex_

  std::mutex mutex_;
  std::condition_variable changed_;
  EmulatedSysfs sysfs_;
  std::unique_ptr<EmulatedFrames> frames_;
  std::uint32_t rate_ = 30;

  // The plugged-in device; guarded by mutex_.
  bool plugged_ = false;
  int generation_ = 0;
  int captureNode_ = 0;
  std::shared_ptr<platform::usb::simulated::SimulatedUsbDevice> usb_;
  std::unique_ptr<EmulatedControls> controls_;
  std::map<int, OpenNode> open_;
  Format format_;
  std::vector<Buffer> buffers_;
  int owner_ = -1;  // the descriptor that allocated the buffers
  bool streaming_ = false;
  std::deque<std::uint32_t> incoming_, done_;
  std::uint32_t sequence_ = 0;
  std::deque<vz_emulated_fault> faults_;
  bool stepping_ = false, stalled_ = false;
  std::uint32_t onlyFormat_ = 0;  // answers every format request with this one; 0: none
  int steps_ = 0;
  bool stopProducer_ = false;
  std::thread producer_;
  std::map<vz_emulated_counter, long> counters_;
};

}  // namespace emulated
