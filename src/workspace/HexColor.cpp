/*
 * Unpacks 8-bit colour fields into floats for QColor; the two RGB forms pass over bits 24 to 31,
 * which the ARGB form reads as alpha.
 */
#include "workspace/HexColor.h"

namespace hexcolor {
namespace {

// Shift 16 on 0x6482FA leaves 0x64, so 100 / 255 gives about 0.392.
float channel(std::uint32_t value, int shift) {
  return static_cast<float>(static_cast<double>((value >> shift) & 0xFFu) / 255.0);
}

QColor fromChannels(float red, float green, float blue, float alpha) {
  return QColor::fromRgbF(red, green, blue, alpha);
}

}  // namespace

QColor colorWithRGB(std::uint32_t rgb) { return fromChannels(channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), 1.0f); }

QColor colorWithRGB(std::uint32_t rgb, double alpha) {
  return fromChannels(channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), static_cast<float>(alpha));
}

QColor colorWithRGBA(std::uint32_t argb) {
  return fromChannels(channel(argb, 16), channel(argb, 8), channel(argb, 0), channel(argb, 24));
}

}  // namespace hexcolor
