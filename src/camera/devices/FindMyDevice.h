#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "camera/devices/MyAudio.h"
#include "camera/devices/MyVideo.h"
#include "camera/devices/MyVideoFormat.h"
#include "platform/foundation/Guarded.h"

// The detected cameras and microphones. The device-search thread rebuilds the lists while the
// waiting thread and the main thread read them: each step builds a new list of new records and
// then replaces the published list whole, so a reader gets a complete list (old or new), never
// one being filled. A published record is never changed: the numbering of the main and PIP
// lists renames fresh copies, which then replace the records of the camera list too.
class FindMyDevice {
 public:
  template <class T>
  using List = platform::Guarded<std::vector<std::shared_ptr<T>>>;

  static std::shared_ptr<FindMyDevice> sharedInstance();

  List<MyVideo> arraySupportBuiltInDevices;
  List<MyVideo> arrayDetectVideoDevices;
  List<MyAudio> arrayDetectAudioDevices;
  List<MyVideo> arrayVisualizerMain;
  List<MyVideo> arrayVisualizerPIP;
  std::atomic<std::int64_t> nConnectionType{0};
  std::atomic<bool> hasBuiltInDevice{false};
  std::atomic<bool> hasVideo{false};
  std::atomic<bool> hasAudio{false};
  std::atomic<bool> hasVideo_VisualizerMain{false};
  std::atomic<bool> hasVideo_VisualizerPIP{false};

  // A whole detection; only connection type 0 (USB) looks for devices.
  void findDevices(std::int64_t connectionType);
  // The steps of a detection, in the order findDevices runs them.
  void create_SupportBuiltInDevices();
  void findVideoDevices_USB();
  void findAudioDevices_USB();
  void generate_DevicesListForEachRunningMode();

  // The device's formats in its own order, each with its display text.
  std::vector<std::shared_ptr<MyVideoFormat>> findDeviceFormats(
      const platform::media::CaptureDevicePtr& device) const;

 private:
  // One detection at a time; the steps take it too, so each may also run alone.
  std::recursive_mutex detecting_;
};

// Whether the microphone is the camera's own: its name contains the microphone name of the
// camera's table entry, or (where the machine names it otherwise, e.g. by the camera's product
// string) it sits on the camera's own USB device.
bool isOwnMicrophoneByName(const MyVideo& camera, const MyAudio& microphone);
bool isOwnMicrophoneByUsbDevice(const MyVideo& camera, const MyAudio& microphone);

// The index of the camera's own microphone in the list: the first that matches by name, else
// the first on the camera's USB device; empty when none is.
std::optional<std::size_t> ownMicrophoneIndex(const MyVideo& camera,
                                              const std::vector<std::shared_ptr<MyAudio>>& microphones);

// The part of a format description from its first "{" through its first "}", both included;
// empty when either is missing or they are out of order.
std::string bracedPart(const std::string& description);

// "%dx%d (%@) %@": width, height, the four-character code and the braced part.
std::string formatDisplayDescription(int width, int height, std::uint32_t codeType,
                                     const std::string& description);
