#pragma once
#include <cstdint>

// Identities of the simulated device set, shared by its USB side and its capture side so that a
// simulated camera's unique ID leads to its simulated USB device.
namespace platform::simulated {

// The supported document camera: USB bus 1, port 1.
inline constexpr std::uint32_t kDocumentCameraLocationId = 0x01100000;
inline constexpr std::uint16_t kDocumentCameraVendorId = 0x2E5A;
inline constexpr std::uint16_t kDocumentCameraProductId = 0x0B3D;
inline constexpr const char* kDocumentCameraName = "Tarvel Glintframe 830";
inline constexpr const char* kDocumentCameraMicrophoneName = "Tarvel Glintframe 830 Microphone";

// A plain USB webcam without a vendor extension unit: USB bus 1, port 2.
inline constexpr std::uint32_t kWebcamLocationId = 0x01200000;
inline constexpr std::uint16_t kWebcamVendorId = 0x1209;
inline constexpr std::uint16_t kWebcamProductId = 0x0001;
inline constexpr const char* kWebcamName = "Simulated USB Webcam";

}  // namespace platform::simulated
