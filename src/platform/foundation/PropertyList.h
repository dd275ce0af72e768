#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class PlistValue;
using PlistDict = std::map<std::string, PlistValue>;
using PlistArray = std::vector<PlistValue>;

// One node of a property list. Dictionaries keep their keys sorted, as the XML form is written.
class PlistValue {
 public:
  using Storage =
      std::variant<std::monostate, std::string, std::int64_t, double, bool, PlistArray, PlistDict>;

  PlistValue() = default;
  PlistValue(std::string s) : value_(std::move(s)) {}
  PlistValue(const char* s) : value_(std::string(s)) {}
  PlistValue(std::int64_t i) : value_(i) {}
  PlistValue(int i) : value_(std::int64_t{i}) {}
  PlistValue(double d) : value_(d) {}
  PlistValue(bool b) : value_(b) {}
  PlistValue(PlistArray a) : value_(std::move(a)) {}
  PlistValue(PlistDict d) : value_(std::move(d)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
  const std::string* asString() const { return std::get_if<std::string>(&value_); }
  const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&value_); }
  const PlistArray* asArray() const { return std::get_if<PlistArray>(&value_); }
  const PlistDict* asDict() const { return std::get_if<PlistDict>(&value_); }
  PlistDict* asDict() { return std::get_if<PlistDict>(&value_); }
  const Storage& storage() const { return value_; }

  // The node at a path of dictionary keys, or nullptr where any step is missing or not a
  // dictionary.
  const PlistValue* find(std::initializer_list<std::string_view> path) const;
  PlistValue* find(std::initializer_list<std::string_view> path);

  bool operator==(const PlistValue&) const = default;

 private:
  Storage value_;
};

// Deeper than any settings file nests (six levels); a list nested deeper reads as damaged, so
// that nothing that walks it can run out of stack.
inline constexpr int kPropertyListMaxNesting = 64;

// Parses XML or binary property-list bytes; nullopt when they are not a property list, nest
// more than kPropertyListMaxNesting containers deep, or hold U+0000 in a string or key.
std::optional<PlistValue> parsePropertyList(const std::string& bytes);
std::optional<PlistValue> readPropertyList(const std::string& path);
std::string propertyListToXml(const PlistValue& value);
// Writes the XML form atomically (temporary file, then rename).
bool writePropertyList(const PlistValue& value, const std::string& path);

}  // namespace platform
