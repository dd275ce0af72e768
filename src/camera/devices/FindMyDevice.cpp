/*
 * Builds the table of supported cameras, lists the cameras found against it, sorts the microphones
 * by whether they belong to one of those cameras, and splits the cameras into two numbered lists.
 * The steps hand data on through detection_ alone, so their order matters: the cameras need the
 * table, the microphones need the cameras, and the split needs both. findDevices holds the mutex
 * throughout and publishes last. The free functions at the end decide which microphone belongs to
 * which camera, for both the microphone step and the split.
 */
#include "camera/devices/FindMyDevice.h"

#include <algorithm>
#include <cctype>

#include "camera/uvc/TQUVCController.h"
#include "platform/foundation/StringFormat.h"
#include "platform/media/CaptureDeviceDiscovery.h"
#include "state/TQUVCKitStringAdditions.h"

using platform::media::CaptureDeviceDiscoverySession;
using platform::media::CaptureDeviceType;
using platform::media::MediaType;
using TQUVCKitStringAdditions::containsString;

std::shared_ptr<FindMyDevice> FindMyDevice::sharedInstance() {
  static const std::shared_ptr<FindMyDevice> instance = std::make_shared<FindMyDevice>();
  return instance;
}

void FindMyDevice::findDevices(std::int64_t connectionType) {
  // Held for the whole detection, so a second caller waits here and then runs a full detection of
  // its own.
  std::lock_guard lock(detecting_);
  nConnectionType = connectionType;
  detection_ = Detection{};
  create_SupportBuiltInDevices();
  // With any other type both search steps are skipped, so publish empties the camera and
  // microphone lists, while the main and PIP lists and the flags keep what the last search left.
  const bool lookForDevices = connectionType == 0;
  if (lookForDevices) {
    findVideoDevices_USB();
    findAudioDevices_USB();
    generate_DevicesListForEachRunningMode();
  }
  publish(lookForDevices);
  // The records live on in the published lists only.
  detection_ = Detection{};
}

void FindMyDevice::publish(bool lookedForDevices) {
  // Each list is replaced by itself, so a reader that takes two of them during a publish can hold
  // lists of two different detections. A camera's indexOfDetectAudioDevices counts into the
  // microphone list of its own detection only.
  arraySupportBuiltInDevices = detection_.supportBuiltInDevices;
  arrayDetectAudioDevices = detection_.detectAudioDevices;
  arrayDetectVideoDevices = detection_.detectVideoDevices;
  if (!lookedForDevices) return;
  arrayVisualizerMain = detection_.visualizerMain;
  arrayVisualizerPIP = detection_.visualizerPIP;
  hasBuiltInDevice = detection_.hasBuiltInDevice;
  hasVideo = !detection_.detectVideoDevices.empty();
  hasAudio = !detection_.detectAudioDevices.empty();
  hasVideo_VisualizerMain = !detection_.visualizerMain.empty();
  hasVideo_VisualizerPIP = !detection_.visualizerPIP.empty();
}

void FindMyDevice::create_SupportBuiltInDevices() {
  auto entry = std::make_shared<MyVideo>();
  entry->strLocalizedName_Video = "Tarvel Glintframe 830";
  // The same two ids stand here in decimal and hexadecimal: 0x2E5A is 11866 and 0x0B3D is 2877.
  // findVideoDevices_USB compares the decimal text, so a changed id has to be changed in all the
  // forms.
  entry->strModelID_Video_Dec = "UVC Camera VendorID_11866 ProductID_2877";
  entry->strModelID_Video_Hex = "UVC Camera VendorID_2e5a ProductID_0b3d";
  entry->lVID = 0x2E5A;
  entry->lPID = 0x0B3D;
  entry->nDefaultResolutionWidth = 1920;
  entry->nDefaultResolutionHeight = 1080;
  entry->strEU_Class = "R7M";
  entry->isSupportEU_OneButtonAF = true;
  entry->isInclude_Audio = true;
  entry->strLocalizedName_Audio = "Tarvel Glintframe 830 Microphone";
  entry->strModelID_Audio_Hex = "Tarvel Glintframe 830 Microphone:2E5A:0B3D";
  detection_.supportBuiltInDevices = {entry};
}

namespace {

// A camera outside the supported-device table.
std::shared_ptr<MyVideo> otherCamera(const platform::media::CaptureDevicePtr& device,
                                     std::int64_t deviceType) {
  // isInclude_Audio keeps its default of false, so no microphone is ever matched to such a camera
  // by the detection.
  auto video = std::make_shared<MyVideo>();
  video->strLocalizedName_Video = device->localizedName();
  video->strModelID_Video_Dec = device->modelID();
  video->strModelID_Video_Hex = "";
  video->strEU_Class = "INVALID";
  video->strLocalizedName_Audio = "";
  video->strModelID_Audio_Hex = "";
  video->nDeviceType = deviceType;
  video->strUniqueID = device->uniqueID();
  video->device = device;
  return video;
}

}  // namespace

void FindMyDevice::findVideoDevices_USB() {
  const Records<MyVideo>& templates = detection_.supportBuiltInDevices;
  Records<MyVideo>& cameras = detection_.detectVideoDevices;

  const CaptureDeviceDiscoverySession external({CaptureDeviceType::ExternalUnknown}, MediaType::Video);
  for (const auto& device : external.devices()) {
    const std::string name = device->localizedName();
    const std::string modelID = device->modelID();
    const std::string uniqueID = device->uniqueID();
    std::shared_ptr<MyVideo> match;
    // Both the name and the decimal model ID must contain the entry's text; the first entry that
    // fits wins.
    for (const auto& entry : templates)
      if (containsString(name, entry->strLocalizedName_Video) &&
          containsString(modelID, entry->strModelID_Video_Dec)) {
        match = entry;
        break;
      }
    // Set before the interface check below, so the flag is true even when the matching camera is
    // then left out of the list.
    if (match) detection_.hasBuiltInDevice = true;

    // A camera whose video-control interface cannot be located is not listed at all.
    if (!TQUVCController::initWithDeviceIDString(uniqueID)) continue;

    if (match) {
      // A copy, not the table entry itself: two cameras of one model need their own unique ID and
      // device, and the later renaming must not reach the table.
      auto video = std::make_shared<MyVideo>(*match);
      video->nDeviceType = DeviceType_Supported;
      video->strUniqueID = uniqueID;
      video->device = device;
      cameras.push_back(std::move(video));
    } else {
      cameras.push_back(otherCamera(device, DeviceType_Other));
    }
  }

  // Built-in cameras come after the external ones, which also settles their numbers in the PIP
  // list. They are listed without the video-control check.
  const CaptureDeviceDiscoverySession builtIn({CaptureDeviceType::BuiltInWideAngleCamera},
                                              MediaType::Video);
  for (const auto& device : builtIn.devices())
    cameras.push_back(otherCamera(
        device, containsString(device->localizedName(), "FaceTime") ? DeviceType_BuiltIn : DeviceType_Other));
}

void FindMyDevice::findAudioDevices_USB() {
  const Records<MyVideo>& cameras = detection_.detectVideoDevices;
  Records<MyAudio>& microphones = detection_.detectAudioDevices;
  const CaptureDeviceDiscoverySession discovery({CaptureDeviceType::BuiltInMicrophone}, MediaType::Audio);
  for (const auto& device : discovery.devices()) {
    auto audio = std::make_shared<MyAudio>();
    audio->strLocalizedName = device->localizedName();
    audio->strModelID = device->modelID();
    audio->strUniqueID = device->uniqueID();
    audio->device = device;

    // The ID is compared in lower case, so its capitals don't matter; the name test below stays
    // case-sensitive. The lambda takes unsigned char because tolower is undefined for negative
    // values other than EOF.
    std::string lowerID = audio->strUniqueID;
    std::transform(lowerID.begin(), lowerID.end(), lowerID.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto ownMicrophoneOf = [&](const std::shared_ptr<MyVideo>& camera) {
      return camera->isInclude_Audio &&
             (isOwnMicrophoneByName(*camera, *audio) || isOwnMicrophoneByUsbDevice(*camera, *audio));
    };
    // The built-in test comes first, so a microphone that passes it gets 1 even if it would also
    // match a camera.
    if (containsString(audio->strLocalizedName, "Built-in Microphone") ||
        containsString(lowerID, "builtinmicrophone"))
      audio->nDeviceType = 1;
    else if (detection_.hasBuiltInDevice && std::any_of(cameras.begin(), cameras.end(), ownMicrophoneOf))
      audio->nDeviceType = 0;
    else
      audio->nDeviceType = 2;
    microphones.push_back(std::move(audio));
  }
}

void FindMyDevice::generate_DevicesListForEachRunningMode() {
  const Records<MyAudio>& microphones = detection_.detectAudioDevices;
  // The two lists count separately, in detection order: a supported camera followed by two others
  // become "1 : ..." in the main list, then "1 : ..." and "2 : ..." in the PIP list.
  int mainNumber = 1, pipNumber = 1;
  // The records are this detection's own, not yet published: renaming them here renames them in
  // the camera list too.
  for (const auto& video : detection_.detectVideoDevices) {
    if (video->nDeviceType == DeviceType_Supported) {
      if (video->isInclude_Audio && !microphones.empty())
        if (const auto own = ownMicrophoneIndex(*video, microphones))
          video->indexOfDetectAudioDevices = static_cast<std::int64_t>(*own);
      video->strLocalizedName_Video =
          platform::format("%d : %s", mainNumber++, video->strLocalizedName_Video.c_str());
      detection_.visualizerMain.push_back(video);
    } else {
      video->strLocalizedName_Video =
          platform::format("%d : %s", pipNumber++, video->strLocalizedName_Video.c_str());
      detection_.visualizerPIP.push_back(video);
    }
  }
}

bool isOwnMicrophoneByName(const MyVideo& camera, const MyAudio& microphone) {
  return containsString(microphone.strLocalizedName, camera.strLocalizedName_Audio);
}

bool isOwnMicrophoneByUsbDevice(const MyVideo& camera, const MyAudio& microphone) {
  if (!camera.device || !microphone.device) return false;
  const std::string& path = camera.device->usbDevicePath();
  // Without the empty check, two devices that both report no USB path would count as one device.
  return !path.empty() && path == microphone.device->usbDevicePath();
}

std::optional<std::size_t> ownMicrophoneIndex(const MyVideo& camera,
                                              const std::vector<std::shared_ptr<MyAudio>>& microphones) {
  // The name pass covers the whole list before any USB path is looked at: if microphone 0 shares
  // the camera's USB device and microphone 1 carries the expected name, the result is 1.
  for (std::size_t i = 0; i < microphones.size(); ++i)
    if (isOwnMicrophoneByName(camera, *microphones[i])) return i;
  // A machine names a USB microphone after the device's own strings, which need not carry the
  // name the table expects; the camera's own one is then the one on its USB device.
  for (std::size_t i = 0; i < microphones.size(); ++i)
    if (isOwnMicrophoneByUsbDevice(camera, *microphones[i])) return i;
  return std::nullopt;
}
