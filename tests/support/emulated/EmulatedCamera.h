#pragma once
#include <linux/videodev2.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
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
#include "EmulatedSysfs.h"
#include "platform/usb/simulated/SimulatedUsbDevice.h"

// An emulated UVC camera as its driver shows it: a capture node and a metadata node under /dev,
// streaming through memory-mapped buffers, its controls answered by the simulated camera's
// firmware, and its USB device in sysfs. It follows the V4L2 API and uvcvideo strictly:
// enumerations end with EINVAL, a format change with buffers allocated is EBUSY, an empty queue
// on a non-blocking descriptor is EAGAIN, a buffer the program does not hold cannot be queued,
// and after an unplug its nodes poll with POLLERR and every call is ENODEV. On demand it
// misbehaves as cameras do: damaged and short frames, padded lines, bursts, a stalled stream,
// another format, size or rate than asked, failing controls.
namespace emulated {

// Buffers are mapped at page-aligned offsets, as the kernel places them.
inline std::size_t pageAligned(std::size_t length) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (length + page - 1) / page * page;
}

struct CameraDescription {
  const char* card = "";      // what VIDIOC_QUERYCAP names it
  const char* busInfo = "";
  SysfsUsbCamera usb;         // its nodes there are those of its first plug
  std::function<std::shared_ptr<platform::usb::simulated::SimulatedUsbDevice>()> makeUsbDevice;
  ControlEntities entities;
  std::string framesPath;     // an MJPEG stream file
};

class EmulatedCamera {
 public:
  EmulatedCamera(CameraDescription description, EmulatedSysfs& sysfs);

  // Its device nodes while plugged in.
  std::vector<std::string> nodePaths();
  bool ownsNode(const char* path);

  // Each returns what the C library call returns, with errno set on failure.
  int open(const char* path, int flags);
  int close(int fd);
  int ioctl(int fd, unsigned long request, void* argument);
  void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset,
             std::uint64_t& mappingKey);
  void unmapped(std::uint64_t mappingKey);
  // The events of an open node, as the driver's poll gives them. A node with nothing to report
  // has its wake-up cleared; anything that changes its events sets it again.
  short pollEvents(int fd, short requested);

  // Test control. A re-plug takes the node numbers after the last, as the kernel hands out the
  // next free minors while the program may still hold the old ones open.
  void plug();
  void unplug();
  void injectFaults(vz_emulated_fault fault, int count);
  void setStepping(bool stepping);
  void step(int frames);
  void burst(int frames);
  void setStalled(bool stalled);
  void setStallAfter(double seconds);
  void setOnlyFormat(std::uint32_t pixelFormat);
  void setOnlySize(FrameSize size);
  void setLinePadding(std::uint32_t bytes);
  void setGrantedRate(std::uint32_t framesPerSecond);
  void failControls(int error, int count);
  void failExtensionUnit(int error, int count);
  void setAutoModeRefusal(int error);
  long counter(vz_emulated_counter which);
  platform::usb::simulated::SimulatedUsbDevice* usbDevice();

 private:
  enum class BufferState { Dequeued, Queued, Done };  // Dequeued: the program holds it
  struct Buffer {
    int memory = -1;  // memfd holding the buffer
    void* data = nullptr;
    std::size_t length = 0;
    std::uint32_t offset = 0;
    BufferState state = BufferState::Dequeued;
    bool filled = false;  // holds a frame the program has not queued again
    int mappings = 0;     // the program's mappings of it
    v4l2_buffer last{};
  };
  struct OpenNode {
    int generation = 0;
    bool capture = true;  // else the metadata node
    bool nonBlocking = false;
  };
  struct Format {
    std::uint32_t pixelFormat = V4L2_PIX_FMT_MJPEG;
    FrameSize size;
    std::uint32_t intervalNumerator = 1, intervalDenominator = 30;
  };

  int streamIoctl(int fd, const OpenNode& node, unsigned long request, void* argument,
                  std::unique_lock<std::mutex>& lock);
  int bufferIoctl(int fd, const OpenNode& node, unsigned long request, v4l2_buffer& buffer,
                  std::unique_lock<std::mutex>& lock);
  std::vector<FrameSize> sizesOf(std::uint32_t pixelFormat) const;
  std::uint32_t bytesPerLine(const Format& format) const;
  std::size_t sizeImage(const Format& format) const;
  void fillFormat(v4l2_format& format) const;
  void describe(const Buffer& buffer, std::uint32_t index, v4l2_buffer& out) const;
  void signal();                   // caller holds mutex_
  void freeBuffers();              // caller holds mutex_
  void stopStreaming(std::unique_lock<std::mutex>& lock);
  void produce();
  bool stalledNow(std::chrono::steady_clock::time_point streamStart) const;  // caller holds mutex_
  void deliver(Buffer& buffer, std::uint32_t index);  // caller holds mutex_
  std::size_t copyFrame(Buffer& buffer, const std::uint8_t* data, std::size_t size) const;

  const CameraDescription description_;
  EmulatedSysfs& sysfs_;
  std::unique_ptr<EmulatedFrames> frames_;
  std::uint32_t rate_ = 30;

  std::mutex mutex_;
  std::condition_variable changed_;
  // The plugged-in device; everything below is guarded by mutex_.
  bool plugged_ = false;
  int generation_ = 0;
  SysfsUsbCamera usb_;  // as plugged now
  std::shared_ptr<platform::usb::simulated::SimulatedUsbDevice> usbDevice_;
  std::unique_ptr<EmulatedControls> controls_;
  std::map<int, OpenNode> open_;
  Format format_;
  std::vector<Buffer> buffers_;
  std::uint64_t allocation_ = 0;  // counts buffer allocations, so a stale unmapping is told apart
  int owner_ = -1;  // the descriptor that allocated the buffers
  bool streaming_ = false;
  std::deque<std::uint32_t> incoming_, done_;
  std::uint32_t sequence_ = 0;
  std::uint32_t shownFrame_ = 0;  // the sequence number of the frame the camera sends
  std::deque<vz_emulated_fault> faults_;
  bool stepping_ = false, stalled_ = false;
  int steps_ = 0, burst_ = 0;
  std::chrono::duration<double> stallAfter_{0};  // 0: never
  std::uint32_t onlyFormat_ = 0;  // answers every format request with this one; 0: none
  FrameSize onlySize_;            // answers every format request at the size nearest this; 0x0: none
  std::uint32_t linePadding_ = 0;
  std::uint32_t grantedRate_ = 0;  // 0: the rate asked for
  bool stopProducer_ = false;
  std::thread producer_;
  std::map<vz_emulated_counter, long> counters_;
};

}  // namespace emulated
