// The text form of one settings file: sections of "key=value" lines.
//
// Values are kept exactly: everything after the first '=' is the value, and
// only what a line cannot hold is escaped: a line break as \n or \r, a NUL or
// a byte that is not UTF-8 as \xHH, and a backslash is doubled only where it
// would otherwise start one of these escapes. So "C:\DATA" stays readable as
// it is, and every string comes back unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravolk::platform::ini {

std::string encodeValue(std::string_view value);
std::string decodeValue(std::string_view text);

struct Item {
  bool isEntry = false;
  std::string text;  // comment or blank line as found, when not an entry
  std::string key;
  std::string value;
};

struct Section {
  std::string name;
  bool hasHeader = true;  // false for the comments before the first section
  std::vector<Item> items;
};

struct Document {
  std::vector<Section> sections;

  // Section and key names are compared ignoring letter case.
  const std::string* find(std::string_view section, std::string_view key) const;
  // Replaces the first entry of that name, or adds one (keeping the case of
  // the names as first written).
  void set(std::string_view section, std::string_view key, std::string_view value);
};

// Empty when the text is not a settings file (invalid UTF-8, NUL bytes, a
// line that is neither a section, an entry, a comment nor blank).
std::optional<Document> parse(std::string_view text);
std::string serialize(const Document& document);

bool isValidKey(std::string_view key);
bool isValidSection(std::string_view section);

}  // namespace ravolk::platform::ini
