#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

#include "platform/foundation/BinaryPropertyList.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/XmlNesting.h"

namespace platform {
namespace {

using PlistHandle = std::unique_ptr<void, decltype(&plist_free)>;

// Text is taken with its length, never through the getters that copy it as a C string: they
// abort when the length disagrees with strlen, which a zero character inside makes it do. A
// zero character also makes the list unreadable (nullopt), since the XML form this program
// writes cannot hold one.
std::optional<std::string> textOf(plist_t node) {
  uint64_t length = 0;
  const char* text = plist_get_string_ptr(node, &length);
  if (!text) return std::string();
  std::string value(text, length);
  if (value.find('\0') != std::string::npos) return std::nullopt;
  return value;
}

// `nesting` counts the containers down to this node, the root being 1. The bytes were checked
// for nesting before libplist saw them, which bounds this recursion; the exact limit is kept
// here, where only containers count.
std::optional<PlistValue> fromNode(plist_t node, int nesting) {
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      auto text = textOf(node);
      if (!text) return std::nullopt;
      return PlistValue(std::move(*text));
    }
    case PLIST_UINT: {
      // libplist keeps every integer as 64 unsigned bits; negative values come back in two's
      // complement.
      uint64_t raw = 0;
      plist_get_uint_val(node, &raw);
      return PlistValue(static_cast<std::int64_t>(raw));
    }
    case PLIST_REAL: {
      double real = 0;
      plist_get_real_val(node, &real);
      return PlistValue(real);
    }
    case PLIST_BOOLEAN: {
      uint8_t flag = 0;
      plist_get_bool_val(node, &flag);
      return PlistValue(flag != 0);
    }
    case PLIST_ARRAY: {
      if (nesting > kPropertyListMaxNesting) return std::nullopt;
      PlistArray items;
      const uint32_t count = plist_array_get_size(node);
      for (uint32_t i = 0; i < count; ++i) {
        auto item = fromNode(plist_array_get_item(node, i), nesting + 1);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
      }
      return PlistValue(std::move(items));
    }
    case PLIST_DICT: {
      // Keys of the XML form are made with strlen, so their getter cannot abort.
      if (nesting > kPropertyListMaxNesting) return std::nullopt;
      PlistDict entries;
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      for (;;) {
        char* key = nullptr;
        plist_t child = nullptr;
        plist_dict_next_item(node, iter, &key, &child);
        if (!key) break;
        std::string name(key);
        std::free(key);
        auto item = fromNode(child, nesting + 1);
        if (!item) {
          std::free(iter);
          return std::nullopt;
        }
        entries.emplace(std::move(name), std::move(*item));
      }
      std::free(iter);
      return PlistValue(std::move(entries));
    }
    default:
      // Dates, data and keys are not used by this program's files.
      return PlistValue();
  }
}

plist_t toNode(const PlistValue& value) {
  struct Visitor {
    plist_t operator()(std::monostate) const { return plist_new_string(""); }
    plist_t operator()(const std::string& s) const { return plist_new_string(s.c_str()); }
    plist_t operator()(std::int64_t i) const { return plist_new_uint(static_cast<uint64_t>(i)); }
    plist_t operator()(double d) const { return plist_new_real(d); }
    plist_t operator()(bool b) const { return plist_new_bool(b ? 1 : 0); }
    plist_t operator()(const PlistArray& a) const {
      plist_t node = plist_new_array();
      for (const auto& item : a) plist_array_append_item(node, toNode(item));
      return node;
    }
    plist_t operator()(const PlistDict& d) const {
      plist_t node = plist_new_dict();
      for (const auto& [key, item] : d) plist_dict_set_item(node, key.c_str(), toNode(item));
      return node;
    }
  };
  return std::visit(Visitor{}, value.storage());
}

template <class Self>
auto findIn(Self* node, std::initializer_list<std::string_view> path) -> Self* {
  for (std::string_view key : path) {
    auto* dict = node->asDict();
    if (!dict) return nullptr;
    auto it = dict->find(std::string(key));
    if (it == dict->end()) return nullptr;
    node = &it->second;
  }
  return node;
}

}  // namespace

const PlistValue* PlistValue::find(std::initializer_list<std::string_view> path) const {
  return findIn(this, path);
}

PlistValue* PlistValue::find(std::initializer_list<std::string_view> path) {
  return findIn(this, path);
}

std::optional<PlistValue> parsePropertyList(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > UINT32_MAX) return std::nullopt;
  // The same test libplist makes to tell its two forms apart.
  if (std::string_view(bytes).starts_with("bplist00"))
    return parseBinaryPropertyList(bytes, kPropertyListMaxNesting);
  // Beside the containers, the <plist> element and a leaf element add a level each.
  if (!xmlNestingWithin(bytes, kPropertyListMaxNesting + 2)) return std::nullopt;
  plist_t root = nullptr;
  plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  if (!root) return std::nullopt;
  PlistHandle owner(root, &plist_free);
  return fromNode(root, 1);
}

std::optional<PlistValue> readPropertyList(const std::string& path) {
  const auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  return parsePropertyList(*bytes);
}

std::string propertyListToXml(const PlistValue& value) {
  PlistHandle root(toNode(value), &plist_free);
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root.get(), &xml, &length);
  std::string out(xml ? xml : "", length);
  plist_to_xml_free(xml);
  return out;
}

bool writePropertyList(const PlistValue& value, const std::string& path) {
  return writeFileAtomically(path, propertyListToXml(value));
}

}  // namespace platform
