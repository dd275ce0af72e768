/*
 * Unpacks a four-character code into text, top byte first: 0x42475241 gives "BGRA".
 */
#include "platform/media/FourCC.h"

namespace platform::media {

std::string fourCCText(std::uint32_t code) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
  return text;
}

}  // namespace platform::media
