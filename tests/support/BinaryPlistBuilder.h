#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writes the binary property-list form ("bplist00") byte by byte from the format's layout, so
// tests can make lists that no well-behaved writer would: zero characters inside keys, nesting
// without end, shared or looping references. Each add returns the new object's index.
class BinaryPlistBuilder {
 public:
  int ascii(const std::string& text);
  int utf16(const std::u16string& text);
  int integer(std::int64_t value);
  int array(const std::vector<int>& items);
  // Keys first, then values, as the format stores them.
  int dict(const std::vector<std::pair<int, int>>& entries);
  // An object given as its raw bytes (marker included).
  int raw(std::string bytes);

  // The whole list with `top` as its root; references and offsets are four bytes wide.
  std::string bytes(int top) const;

  int count() const { return static_cast<int>(objects_.size()); }

 private:
  std::string marker(std::uint8_t type, std::size_t count) const;
  std::vector<std::string> objects_;
};

// A chain of `levels` arrays, each holding the next; the innermost one is empty.
std::string nestedBinaryArrays(int levels);
// The same chain in the XML form, inside <plist>.
std::string nestedXmlArrays(int levels);
