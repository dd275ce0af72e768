#pragma once
#include <QColor>
#include <cstdint>

// Colours from hexadecimal values. Each channel is an 8-bit field divided by 255 in double
// precision and rounded to single precision, as the colour constructors of the layout expect.
namespace hexcolor {

// 0xRRGGBB, opaque; bits above 23 are ignored.
QColor colorWithRGB(std::uint32_t rgb);
// 0xRRGGBB with the given alpha (0 to 1), taken unchanged.
QColor colorWithRGB(std::uint32_t rgb, double alpha);
// 0xAARRGGBB.
QColor colorWithRGBA(std::uint32_t argb);

}  // namespace hexcolor
