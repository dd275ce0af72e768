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
// waiting thread and the main thread read them: a detection builds all its lists of new records
// aside and replaces each published list whole only once the detection has ended, so a reader
// gets the whole list of one detection or of the next, never one emptied or half-filled while a
// detection runs. A published record is never changed.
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

  // The device's formats in its own order, each with its display text.
  std::vector<std::shared_ptr<MyVideoFormat>> findDeviceFormats(
      const platform::media::CaptureDevicePtr& device) const;

 private:
  template <class T>
  using Records = std::vector<std::shared_ptr<T>>;
  // What the detection under way has found so far, seen by nobody else until it is published.
  struct Detection {
    Records<MyVideo> supportBuiltInDevices;
    Records<MyVideo> detectVideoDevices;
    Records<MyAudio> detectAudioDevices;
    Records<MyVideo> visualizerMain;
    Records<MyVideo> visualizerPIP;
    bool hasBuiltInDevice = false;
  };

  // The steps of a detection, in the order findDevices runs them; each adds to detecting_'s
  // Detection. detecting_ held.
  void create_SupportBuiltInDevices();
  void findVideoDevices_USB();
  void findAudioDevices_USB();
  void generate_DevicesListForEachRunningMode();
  // Replaces the published lists and flags by the detection's; the main and PIP lists and the
  // flags only when it looked for devices. detecting_ held.
  void publish(bool lookedForDevices);

  // One detection at a time.
  std::mutex detecting_;
  Detection detection_;  // guarded by detecting_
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
