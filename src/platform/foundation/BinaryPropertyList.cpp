/*
 * Parses a binary property list held in memory into a tree of PlistValue. The reader takes the
 * table layout from the trailer, checks it, then starts at the top object and follows references
 * through the offset table, with containers calling back into object() for their members. A
 * failure at any depth returns nullopt up the whole chain, so there are no partial results.
 * Nesting depth and a shared budget bound the work, even for lists whose references form a cycle.
 */
#include "platform/foundation/BinaryPropertyList.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace platform {
namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr std::uint64_t kHeaderSize = 8;
constexpr std::uint64_t kTrailerSize = 32;

// Layout: the magic, the objects, a table of each object's offset, then a trailer of 32 bytes
// giving the widths of offsets and references, the object count, the top object and where the
// table starts. Every number is big-endian.
class BinaryReader {
 public:
  // Keeps a view, not a copy, so the bytes must outlive the reader. For 100 bytes of input the
  // budget is 65536 + 1600 = 67136.
  BinaryReader(std::string_view bytes, int maxNesting)
      : bytes_(bytes),
        maxNesting_(maxNesting),
        // Copying out what shared references stand for may cost this much: far beyond any
        // real list, which shares only a few short repeated keys and values.
        budget_(65536 + 16 * static_cast<std::uint64_t>(bytes.size())) {}

  std::optional<PlistValue> read() {
    if (bytes_.size() < kHeaderSize + kTrailerSize || bytes_.substr(0, kMagic.size()) != kMagic)
      return std::nullopt;
    // The length check above keeps this subtraction from wrapping and the trailer reads in bounds.
    const std::uint64_t trailer = bytes_.size() - kTrailerSize;
    offsetSize_ = byteAt(trailer + 6);
    refSize_ = byteAt(trailer + 7);
    objectCount_ = number(trailer + 8, 8);
    const std::uint64_t top = number(trailer + 16, 8);
    tableAt_ = number(trailer + 24, 8);
    // Must precede the division by offsetSize_ below; widths over 8 would not fit in 64 bits.
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return std::nullopt;
    if (tableAt_ < kHeaderSize || tableAt_ > trailer) return std::nullopt;
    // Dividing avoids the overflow that count times width could cause. A table area of 10 bytes
    // with 2-byte offsets allows at most 5 objects.
    if (objectCount_ == 0 || objectCount_ > (trailer - tableAt_) / offsetSize_) return std::nullopt;
    if (top >= objectCount_) return std::nullopt;
    // The top object is level 1, so a maxNesting of 1 allows a top container but none inside it.
    return object(top, 1);
  }

 private:
  std::uint8_t byteAt(std::uint64_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }

  // Has no bounds check: callers first make sure that the range is inside. The bytes 01 02 give
  // 258.
  std::uint64_t number(std::uint64_t at, unsigned width) const {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) value = (value << 8) | byteAt(at + i);
    return value;
  }

  // Whether length bytes from `at` lie inside the object area.
  bool inside(std::uint64_t at, std::uint64_t length) const {
    // Compares with the space left instead of adding, because at + length could wrap for a huge
    // length.
    return at <= tableAt_ && length <= tableAt_ - at;
  }

  // The budget only goes down and is shared by the whole parse; a cost it cannot cover fails the
  // list.
  bool spend(std::uint64_t cost) {
    if (cost > budget_) return false;
    budget_ -= cost;
    return true;
  }

  // The element count after a marker: its low four bits, or when they are all set, an integer
  // object that follows. `at` moves past both.
  std::optional<std::uint64_t> count(std::uint64_t& at, std::uint8_t info) const {
    // Example: marker 5F followed by 10 14 is a string whose count is a one-byte integer, 0x14, so
    // 20 characters; `at` moves on by 2.
    if (info != 0x0F) return info;
    if (!inside(at, 1)) return std::nullopt;
    const std::uint8_t marker = byteAt(at);
    if ((marker >> 4) != 0x1 || (marker & 0x0F) > 3) return std::nullopt;
    const unsigned width = 1u << (marker & 0x0F);
    if (!inside(at + 1, width)) return std::nullopt;
    const std::uint64_t value = number(at + 1, width);
    at += 1 + width;
    return value;
  }

  // The caller has checked that the reference itself is in bounds. Rejecting numbers past the
  // object count keeps the table lookup in object() inside the table.
  std::optional<std::uint64_t> reference(std::uint64_t at) const {
    const std::uint64_t ref = number(at, refSize_);
    if (ref >= objectCount_) return std::nullopt;
    return ref;
  }

  std::optional<PlistValue> object(std::uint64_t ref, int nesting) {
    // Charged per visit, not per stored object, so something referenced many times is paid for
    // each time.
    if (!spend(1)) return std::nullopt;
    const std::uint64_t at = number(tableAt_ + ref * offsetSize_, offsetSize_);
    // An offset must land between the header and the table, or the marker would be read from other
    // data.
    if (at < kHeaderSize || !inside(at, 1)) return std::nullopt;
    const std::uint8_t marker = byteAt(at);
    const std::uint8_t info = marker & 0x0F;
    std::uint64_t body = at + 1;
    switch (marker >> 4) {
      case 0x0:
        if (info == 0x8 || info == 0x9) return PlistValue(info == 0x9);
        if (info == 0x0 || info == 0xF) return PlistValue();
        return std::nullopt;
      case 0x1: {
        if (info > 4) return std::nullopt;
        const unsigned width = 1u << info;
        if (!inside(body, width)) return std::nullopt;
        // Sixteen-byte integers keep their low 64 bits; eight bytes are signed, fewer are not.
        const unsigned used = width > 8 ? 8 : width;
        // One byte FF gives 255, while eight bytes FF give -1.
        return PlistValue(static_cast<std::int64_t>(number(body + width - used, used)));
      }
      case 0x2: {
        if (info != 2 && info != 3) return std::nullopt;
        const unsigned width = 1u << info;
        if (!inside(body, width)) return std::nullopt;
        // number() has already undone the big-endian order, so the bit pattern can be copied
        // straight into a float or double: 0x3FC00000 gives 1.5.
        const std::uint64_t raw = number(body, width);
        if (width == 4) {
          float f;
          const auto bits = static_cast<std::uint32_t>(raw);
          std::memcpy(&f, &bits, sizeof f);
          return PlistValue(static_cast<double>(f));
        }
        double d;
        std::memcpy(&d, &raw, sizeof d);
        return PlistValue(d);
      }
      case 0x3:
        if (info != 3 || !inside(body, 8)) return std::nullopt;
        return PlistValue();
      case 0x4: {
        const auto length = count(body, info);
        // The length is still checked though the content is dropped, so a truncated block fails
        // the list.
        if (!length || !inside(body, *length)) return std::nullopt;
        return PlistValue();
      }
      case 0x5: {
        const auto length = count(body, info);
        if (!length || !inside(body, *length) || !spend(*length)) return std::nullopt;
        std::string text(bytes_.substr(body, *length));
        if (text.find('\0') != std::string::npos) return std::nullopt;
        return PlistValue(std::move(text));
      }
      case 0x6: {
        const auto units = count(body, info);
        // The first test keeps *units * 2 from overflowing. The charge of 3 per unit is the most
        // UTF-8 needs: a surrogate pair takes 4 bytes for two units.
        if (!units || *units > tableAt_ || !inside(body, *units * 2) || !spend(*units * 3))
          return std::nullopt;
        auto text = utf8FromUtf16(body, *units);
        if (!text) return std::nullopt;
        return PlistValue(std::move(*text));
      }
      case 0x8:
        if (!inside(body, info + 1u)) return std::nullopt;
        return PlistValue();
      case 0xA:
      // Sets share the array layout and come out as arrays.
      case 0xC:
        return array(body, info, nesting);
      case 0xD:
        return dictionary(body, info, nesting);
      default:
        return std::nullopt;
    }
  }

  std::optional<PlistValue> array(std::uint64_t body, std::uint8_t info, int nesting) {
    if (nesting > maxNesting_) return std::nullopt;
    const auto items = count(body, info);
    // The division bounds the count first, so the product after it cannot overflow; the loop can
    // then read references unchecked.
    if (!items || *items > tableAt_ / refSize_ || !inside(body, *items * refSize_))
      return std::nullopt;
    PlistArray out;
    for (std::uint64_t i = 0; i < *items; ++i) {
      const auto ref = reference(body + i * refSize_);
      if (!ref) return std::nullopt;
      auto item = object(*ref, nesting + 1);
      if (!item) return std::nullopt;
      out.push_back(std::move(*item));
    }
    return PlistValue(std::move(out));
  }

  // All key references come first, then the value references in the same order.
  std::optional<PlistValue> dictionary(std::uint64_t body, std::uint8_t info, int nesting) {
    if (nesting > maxNesting_) return std::nullopt;
    const auto entries = count(body, info);
    if (!entries || *entries > tableAt_ / (2u * refSize_) ||
        !inside(body, *entries * 2 * refSize_))
      return std::nullopt;
    PlistDict out;
    // With 3 entries and 1-byte references, the keys fill bytes 0 to 2 of the body and the values
    // bytes 3 to 5.
    const std::uint64_t values = body + *entries * refSize_;
    for (std::uint64_t i = 0; i < *entries; ++i) {
      const auto keyRef = reference(body + i * refSize_);
      const auto valueRef = reference(values + i * refSize_);
      if (!keyRef || !valueRef) return std::nullopt;
      auto key = object(*keyRef, nesting + 1);
      // A key that is not a string makes the whole list unreadable.
      if (!key || !key->asString()) return std::nullopt;
      auto value = object(*valueRef, nesting + 1);
      if (!value) return std::nullopt;
      out.emplace(*key->asString(), std::move(*value));
    }
    return PlistValue(std::move(out));
  }

  // An unpaired surrogate becomes U+FFFD; U+0000 makes the list unreadable.
  std::optional<std::string> utf8FromUtf16(std::uint64_t at, std::uint64_t units) const {
    std::string out;
    out.reserve(units);
    for (std::uint64_t i = 0; i < units; ++i) {
      std::uint32_t code = static_cast<std::uint32_t>(number(at + 2 * i, 2));
      if (code == 0) return std::nullopt;
      if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units) {
        const auto low = static_cast<std::uint32_t>(number(at + 2 * (i + 1), 2));
        if (low >= 0xDC00 && low <= 0xDFFF) {
          // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra increment then skips the
          // low half.
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
      // Catches a high half without its partner and a lone low half. A joined pair is above this
      // range.
      if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
      appendUtf8(out, code);
    }
    return out;
  }

  // Code 0xE9 takes the two-byte form and becomes C3 A9.
  static void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string_view bytes_;
  int maxNesting_;
  std::uint64_t budget_;
  unsigned offsetSize_ = 0;
  unsigned refSize_ = 0;
  std::uint64_t objectCount_ = 0;
  // Also the end of the object area, which inside() measures against.
  std::uint64_t tableAt_ = 0;
};

}  // namespace

std::optional<PlistValue> parseBinaryPropertyList(std::string_view bytes, int maxNesting) {
  return BinaryReader(bytes, maxNesting).read();
}

}  // namespace platform
