// The text form of one settings file, read the way Windows reads an INI file.
//
// "[section]" starts a section; "key=value" is an entry: the key is the text
// before the first '=', the value the text after it, both without the blanks
// around them, and a value wrapped in one pair of double quotes loses them.
// There are no escapes: a backslash is an ordinary character. Section and key
// names match ignoring letter case. Any other line (a comment, a blank line,
// a line without '=', an entry before the first section) is passed over and
// written back exactly as it stood, and so is an entry that was not changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravolk::platform::ini {

struct Item {
  bool isEntry = false;
  std::string text;  // the line as it stands in the file, without its line end
  std::string key;   // of an entry
  std::string value;
};

struct Section {
  std::string name;
  bool hasHeader = true;  // false for the lines before the first section
  std::string header;     // the header line as it stands
  std::vector<Item> items;
};

struct Document {
  std::vector<Section> sections;
  bool byteOrderMark = false;
  std::string lineEnd = "\n";  // as the file's first line ends

  const std::string* find(std::string_view section, std::string_view key) const;
  // Replaces the value of the first entry of that name, or adds one (keeping
  // the case of the names as first written). An entry whose value does not
  // change keeps its line as typed.
  void set(std::string_view section, std::string_view key, std::string_view value);
};

// Empty when the text cannot be read as text at all (not valid UTF-8, or NUL
// characters); any text otherwise, whatever its lines.
std::optional<Document> parse(std::string_view text);
std::string serialize(const Document& document);

// Names and values that one line holds and that read back unchanged.
bool isValidKey(std::string_view key);
bool isValidSection(std::string_view section);
bool isValidValue(std::string_view value);

}  // namespace ravolk::platform::ini
