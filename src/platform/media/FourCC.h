#pragma once
#include <cstdint>
#include <string>

namespace platform::media {

// Four-character codes are kept with the first character in the most significant byte, so
// that printing the bytes from the top down reads the code in order.
constexpr std::uint32_t fourCC(const char (&code)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// The code as text, most significant byte first.
std::string fourCCText(std::uint32_t code);

// 32-bit pixels in blue, green, red, alpha byte order: the only pixel format frames come in.
inline constexpr std::uint32_t kPixelFormatBGRA = fourCC("BGRA");  // 0x42475241

// Media subtypes of camera formats.
inline constexpr std::uint32_t kMediaSubtypeMJPEG = fourCC("MJPG");
inline constexpr std::uint32_t kMediaSubtypeYUYV = fourCC("YUYV");
inline constexpr std::uint32_t kMediaSubtypeNV12 = fourCC("NV12");

}  // namespace platform::media
