/*
 * Builds the simulated cameras and microphones, a new object on each call, from an identity plus,
 * for cameras, a format list and a scene. The document camera and both variants of its microphone
 * take their identities from the same location, vendor and product constants, so they share one
 * USB device path. Nothing records here what has been made, so two calls give two independent
 * devices with equal identities. The document camera's freeze is not stored in the media device
 * either: a callback reads it from the simulated USB side.
 */
#include "platform/media/simulated/SimulatedDeviceSet.h"

#include "platform/foundation/StringFormat.h"
#include "platform/media/FourCC.h"
#include "platform/media/UsbCameraIdentity.h"
#include "platform/media/simulated/SimulatedCamera.h"
#include "platform/media/simulated/SimulatedMicrophone.h"
#include "platform/usb/simulated/SimulatedDeviceIds.h"
#include "platform/usb/simulated/SimulatedUsbSet.h"

namespace platform::media::simulated {
namespace {

using platform::simulated::kDocumentCameraLocationId;
using platform::simulated::kDocumentCameraMicrophoneName;
using platform::simulated::kDocumentCameraName;
using platform::simulated::kDocumentCameraProductId;
using platform::simulated::kDocumentCameraVendorId;

// A camera on USB bus 1, port 3, which the simulated USB side does not have.
constexpr std::uint32_t kNoUsbCameraLocationId = 0x01300000;
constexpr std::uint16_t kNoUsbCameraVendorId = 0x1209;
constexpr std::uint16_t kNoUsbCameraProductId = 0x0002;
constexpr const char* kNoUsbCameraName = "Simulated Camera Without USB Device";

struct Size {
  int width;
  int height;
};

// The document camera's sizes, smallest first; the largest run at fewer frames a second.
constexpr Size kDocumentCameraSizes[] = {
    {640, 360},   {640, 480},   {960, 540},   {1024, 768},  {1280, 720},
    {1600, 1200}, {1920, 1080}, {2048, 1536}, {2560, 1440}, {2592, 1944},
    {3840, 2160}, {3840, 2880}, {4192, 3104}};

// Goes by pixel count, so the thresholds must stay in falling order. 4192 x 3104 is 13,011,968
// pixels, above 3840 x 2880 (11,059,200), and gets 10; 3840 x 2160 meets the second threshold
// exactly and gets 15; 2592 x 1944 gets 30.
int documentCameraRate(Size size) {
  const long pixels = static_cast<long>(size.width) * size.height;
  if (pixels >= 3840L * 2880) return 10;
  if (pixels >= 3840L * 2160) return 15;
  return 30;
}

// Lists the sizes once per subtype: 13 sizes for MJPEG, then the same 13 for YUYV, 26 formats in
// all.
std::vector<CaptureDeviceFormatPtr> documentCameraFormats() {
  std::vector<CaptureDeviceFormatPtr> formats;
  for (const std::uint32_t subtype : {kMediaSubtypeMJPEG, kMediaSubtypeYUYV})
    for (const Size size : kDocumentCameraSizes) {
      // Used for both ends of the range, so each format offers one fixed rate.
      const int rate = documentCameraRate(size);
      formats.push_back(std::make_shared<CaptureDeviceFormat>(
          size.width, size.height, subtype,
          std::vector<FrameRateRange>{FrameRateRange::fromRates(rate, rate)}));
    }
  return formats;
}

// Four formats, two sizes in each subtype. Unlike the document camera's, each spans a range from 5
// to 30 frames a second.
std::vector<CaptureDeviceFormatPtr> webcamFormats() {
  std::vector<CaptureDeviceFormatPtr> formats;
  for (const std::uint32_t subtype : {kMediaSubtypeMJPEG, kMediaSubtypeYUYV})
    for (const Size size : {Size{640, 480}, Size{1280, 720}})
      formats.push_back(std::make_shared<CaptureDeviceFormat>(
          size.width, size.height, subtype,
          std::vector<FrameRateRange>{FrameRateRange::fromRates(5, 30)}));
  return formats;
}

// Where a simulated USB device would sit in sysfs; what ties a camera to its own microphone.
std::string usbDevicePath(std::uint32_t location) {
  // Padded to eight hex digits, so equal locations give equal text: 0x01300000 ends the path as
  // "0x01300000".
  return platform::format("/sys/devices/simulated/usb/0x%08x", location);
}

// Without a USB device only the device path is left empty. The unique ID and the model ID are
// still built from the location, vendor and product, so such a camera has IDs of the same form as
// the others.
CaptureDeviceIdentity usbCamera(std::uint32_t location, std::uint16_t vendor, std::uint16_t product,
                                const char* name, bool hasUsbDevice = true) {
  return {usbCameraUniqueID(location, vendor, product), name, usbCameraModelID(vendor, product),
          CaptureDeviceType::ExternalUnknown, MediaType::Video,
          hasUsbDevice ? usbDevicePath(location) : std::string()};
}

// The unique ID is the prefix followed by the document camera's own unique ID, so two microphones
// on the same device differ as long as their prefixes do. The name also goes into the model ID, so
// changing it changes both fields.
CaptureDevicePtr documentCameraMicrophone(const char* uniquePrefix, const char* name) {
  return std::make_shared<SimulatedMicrophone>(CaptureDeviceIdentity{
      uniquePrefix + usbCameraUniqueID(kDocumentCameraLocationId, kDocumentCameraVendorId,
                                       kDocumentCameraProductId),
      name, usbMicrophoneModelID(name, kDocumentCameraVendorId, kDocumentCameraProductId),
      CaptureDeviceType::BuiltInMicrophone, MediaType::Audio, usbDevicePath(kDocumentCameraLocationId)});
}

}  // namespace

// The callback captures nothing and looks up the USB device on each call, so it reports the
// firmware's state at that moment rather than at construction.
CaptureDevicePtr makeDocumentCamera() {
  // Its freeze is a vendor command, which reaches the camera's firmware on its USB side.
  return std::make_shared<SimulatedCamera>(
      usbCamera(kDocumentCameraLocationId, kDocumentCameraVendorId, kDocumentCameraProductId,
                kDocumentCameraName),
      documentCameraFormats(), SyntheticPicture::Scene::DocumentPage,
      [] { return platform::usb::simulated::documentCamera()->firmware().isPictureFrozen(); });
}

CaptureDevicePtr makeWebcam() {
  using namespace platform::simulated;
  return std::make_shared<SimulatedCamera>(
      usbCamera(kWebcamLocationId, kWebcamVendorId, kWebcamProductId, kWebcamName),
      webcamFormats(), SyntheticPicture::Scene::ColourBars);
}

// Shares the webcam's formats and scene; the false argument is what leaves the USB device path
// out.
CaptureDevicePtr makeCameraWithoutUsbDevice() {
  return std::make_shared<SimulatedCamera>(
      usbCamera(kNoUsbCameraLocationId, kNoUsbCameraVendorId, kNoUsbCameraProductId,
                kNoUsbCameraName, false),
      webcamFormats(), SyntheticPicture::Scene::ColourBars);
}

CaptureDevicePtr makeDocumentCameraMicrophone() {
  return documentCameraMicrophone("usb-audio:", kDocumentCameraMicrophoneName);
}

// Passes the camera's own name constant, so microphone and camera carry the same name, while the
// different prefix keeps this unique ID apart from the other microphone's.
CaptureDevicePtr makeDocumentCameraMicrophoneNamedByProduct() {
  return documentCameraMicrophone("usb-audio-product:", kDocumentCameraName);
}

// Its IDs are fixed text rather than derived from USB numbers.
CaptureDevicePtr makeLaptopMicrophone() {
  return std::make_shared<SimulatedMicrophone>(
      CaptureDeviceIdentity{"alsa:hw:CARD=PCH,DEV=0", "HDA Intel PCH", "HDA-Intel",
                            CaptureDeviceType::BuiltInMicrophone, MediaType::Audio, ""});
}

}  // namespace platform::media::simulated
