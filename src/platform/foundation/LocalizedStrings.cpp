/*
 * Turns a key into display text through a table parsed from the Localizable strings resource on
 * the first lookup and kept until the process ends. The parser moves one index through the text,
 * and its helpers advance that index past what they consume. Nothing changes the table after
 * loading, so lookups from several threads read it without a lock. Without a readable resource the
 * table stays empty, and lookups give the default or the key.
 */
#include "platform/foundation/LocalizedStrings.h"

#include <map>
#include <mutex>

#include "platform/foundation/ResourceBundle.h"

namespace platform {
namespace {

// Reads one quoted string at text[i], with \" \\ \n and \t escapes; advances i past it.
bool readQuoted(const std::string& text, size_t& i, std::string& out) {
  if (i >= text.size() || text[i] != '"') return false;
  out.clear();
  for (++i; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      ++i;
      return true;
    }
    if (c == '\\' && i + 1 < text.size()) {
      c = text[++i];
      if (c == 'n') c = '\n';
      else if (c == 't') c = '\t';
    }
    out += c;
  }
  return false;
}

void skipBlanksAndComments(const std::string& text, size_t& i) {
  while (i < text.size()) {
    if (isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) i = text.size();
    } else if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i + 2);
      i = i == std::string::npos ? text.size() : i + 2;
    } else {
      return;
    }
  }
}

std::map<std::string, std::string> parseTable(const std::string& text) {
  std::map<std::string, std::string> table;
  size_t i = 0;
  std::string key, value;
  for (;;) {
    skipBlanksAndComments(text, i);
    // Parsing stops at the first malformed entry or at the end of the text, and the entries read
    // before it are kept.
    if (!readQuoted(text, i, key)) break;
    skipBlanksAndComments(text, i);
    if (i >= text.size() || text[i] != '=') break;
    ++i;
    skipBlanksAndComments(text, i);
    if (!readQuoted(text, i, value)) break;
    skipBlanksAndComments(text, i);
    if (i < text.size() && text[i] == ';') ++i;
    // A repeated key takes its last value.
    table[key] = value;
  }
  return table;
}

const std::map<std::string, std::string>& table() {
  static std::once_flag once;
  static std::map<std::string, std::string> strings;
  std::call_once(once, [] {
    if (auto path = ResourceBundle::pathForResource("Localizable", "strings"))
      if (auto text = ResourceBundle::readResource(*path)) strings = parseTable(*text);
  });
  return strings;
}

}  // namespace

std::string localizedString(const std::string& key, const std::string& defaultValue) {
  const auto& strings = table();
  if (auto it = strings.find(key); it != strings.end()) return it->second;
  return defaultValue.empty() ? key : defaultValue;
}

std::string localizedString(const std::string& key, std::initializer_list<std::string> values) {
  std::string text = localizedString(key);
  std::size_t at = 0;
  for (const std::string& value : values) {
    at = text.find("%@", at);
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    // Continuing after the inserted text keeps a "%@" inside a value from being filled in turn.
    // With "%@ of %@" and the values 3 and 10, the search resumes at index 1, finds the second
    // mark at 5 and gives "3 of 10".
    at += value.size();
  }
  return text;
}

}  // namespace platform
