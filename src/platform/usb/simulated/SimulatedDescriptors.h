#pragma once
#include <cstdint>
#include <vector>

namespace platform::usb::simulated {

// Raw descriptors of a simulated device, as the device would send them.
struct DescriptorBytes {
  std::vector<std::uint8_t> device;         // the 18-byte device descriptor
  std::vector<std::uint8_t> configuration;  // configuration 1 with all it holds
};

// Entities of the document camera's video function (its video-control interface is 0).
inline constexpr std::uint8_t kDocumentCameraInputTerminal = 1;
inline constexpr std::uint8_t kDocumentCameraProcessingUnit = 3;
inline constexpr std::uint8_t kDocumentCameraExtensionUnit = 4;
inline constexpr std::uint8_t kDocumentCameraOutputTerminal = 5;

// Entities of the plain webcam (no extension unit; video-control interface 0).
inline constexpr std::uint8_t kWebcamInputTerminal = 1;
inline constexpr std::uint8_t kWebcamProcessingUnit = 2;
inline constexpr std::uint8_t kWebcamOutputTerminal = 3;

// The document camera: a video function (control, streaming with MJPEG 1920x1080 and
// 1280x720) and an audio function (its microphone), each behind an interface association.
DescriptorBytes documentCameraDescriptors();
// The webcam: a video function only.
DescriptorBytes webcamDescriptors();

}  // namespace platform::usb::simulated
