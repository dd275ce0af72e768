/*
 * Turns hex dump text into bytes, and splits the recorded webcam after byte 18, the fixed length
 * of a USB device descriptor.
 */
#include "DescriptorBytes.h"

#include <fstream>
#include <sstream>

std::vector<std::uint8_t> readHexDump(const std::string& relativePath) {
  std::ifstream in(std::string(VZ_TEST_DATA) + "/" + relativePath);
  std::vector<std::uint8_t> bytes;
  std::string line;
  while (std::getline(in, line)) {
    // Without a '#', find gives npos and substr keeps the whole line.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    while (words >> word) bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

RecordedDescriptors recordedWebcam() {
  const auto all = readHexDump("usb/webcam-descriptors.hex");
  return {{all.begin(), all.begin() + 18}, {all.begin() + 18, all.end()}};
}
