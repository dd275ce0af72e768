#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The bytes of a hex dump under tests/data ("#" starts a comment).
std::vector<std::uint8_t> readHexDump(const std::string& relativePath);

// The recorded webcam: its device descriptor and its configuration.
struct RecordedDescriptors {
  std::vector<std::uint8_t> device;
  std::vector<std::uint8_t> configuration;
};
RecordedDescriptors recordedWebcam();
