/*
 * Builds property lists as byte strings, in binary and XML form. Each add method encodes one
 * object, and raw stores it and returns its index. Containers hold such indexes unchecked, so they
 * may point to objects added later or to themselves. Finally bytes joins the objects and appends
 * their offset table and the trailer.
 */
#include "support/BinaryPlistBuilder.h"

namespace {

void appendBigEndian(std::string& out, std::uint64_t value, int width) {
  // Takes the highest byte first: 0x0102 at width 2 is shifted by 8, then by 0, giving 01 02.
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

// The type fills the high four bits and the count the low four, so an array of 3 gives A3. From 15
// on the low bits are F and the count follows: 20 gives AF 12 00 00 00 14.
std::string BinaryPlistBuilder::marker(std::uint8_t type, std::size_t count) const {
  std::string out;
  if (count < 15) {
    out += static_cast<char>((type << 4) | count);
  } else {
    out += static_cast<char>((type << 4) | 0x0F);
    out += static_cast<char>(0x12);  // a four-byte integer holds the count
    appendBigEndian(out, count, 4);
  }
  return out;
}

int BinaryPlistBuilder::raw(std::string bytes) {
  objects_.push_back(std::move(bytes));
  return count() - 1;
}

int BinaryPlistBuilder::ascii(const std::string& text) {
  return raw(marker(0x5, text.size()) + text);
}

int BinaryPlistBuilder::utf16(const std::u16string& text) {
  // The count is in 16-bit units, not bytes.
  std::string out = marker(0x6, text.size());
  for (char16_t unit : text) appendBigEndian(out, unit, 2);
  return raw(out);
}

int BinaryPlistBuilder::integer(std::int64_t value) {
  std::string out(1, static_cast<char>(0x13));  // eight bytes
  appendBigEndian(out, static_cast<std::uint64_t>(value), 8);
  return raw(out);
}

int BinaryPlistBuilder::array(const std::vector<int>& items) {
  std::string out = marker(0xA, items.size());
  for (int item : items) appendBigEndian(out, static_cast<std::uint64_t>(item), 4);
  return raw(out);
}

int BinaryPlistBuilder::dict(const std::vector<std::pair<int, int>>& entries) {
  std::string out = marker(0xD, entries.size());
  for (const auto& [key, value] : entries) appendBigEndian(out, static_cast<std::uint64_t>(key), 4);
  for (const auto& [key, value] : entries) appendBigEndian(out, static_cast<std::uint64_t>(value), 4);
  return raw(out);
}

std::string BinaryPlistBuilder::bytes(int top) const {
  std::string out = "bplist00";
  std::vector<std::uint64_t> offsets;
  for (const auto& object : objects_) {
    // Offsets include the eight header bytes, so the first object is at 8.
    offsets.push_back(out.size());
    out += object;
  }
  const std::uint64_t table = out.size();
  for (std::uint64_t offset : offsets) appendBigEndian(out, offset, 4);
  // The trailer starts here and takes 32 bytes: six zeros, two widths and three eight-byte
  // numbers.
  out += std::string(6, '\0');
  out += static_cast<char>(4);  // offset width
  out += static_cast<char>(4);  // reference width
  appendBigEndian(out, objects_.size(), 8);
  appendBigEndian(out, static_cast<std::uint64_t>(top), 8);
  appendBigEndian(out, table, 8);
  return out;
}

std::string nestedBinaryArrays(int levels) {
  BinaryPlistBuilder list;
  // Object i holds object i + 1; the last is empty.
  for (int i = 0; i + 1 < levels; ++i) list.array({i + 1});
  // For 3 levels the objects hold 1, 2 and nothing, so object 0 is the outermost.
  list.array({});
  return list.bytes(0);
}

std::string nestedXmlArrays(int levels) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  for (int i = 0; i < levels; ++i) xml += "<array>";
  for (int i = 0; i < levels; ++i) xml += "</array>";
  return xml + "\n</plist>\n";
}
