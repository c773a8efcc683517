/*
 * Splits settings text into a Document of sections and lines, looks up and changes single values
 * in it, and joins it back into text. parse keeps each line's own text beside the key and value it
 * read, and serialize writes those texts, so a line that was not changed keeps its wording. set
 * walks the document as find does, so the entry it changes is the one find returns. set does not
 * check its arguments: they must pass the isValid functions first, or the new line may read back
 * as something else.
 */
#include "platform/IniText.h"

#include "platform/Utf8.h"

namespace ravolk::platform::ini {

namespace {

constexpr std::string_view kBlanks = " \t";
// The length is given because the NUL would otherwise end the literal early.
constexpr std::string_view kLineBreaksAndNul("\n\r\0", 3);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Text of blanks alone counts too: trim leaves nothing of it, so the sizes differ.
bool hasOuterBlanks(std::string_view text) { return trim(text).size() != text.size(); }

// At least two characters, so that a lone quote is not taken as both the opening and the closing
// one.
bool isQuoted(std::string_view text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// Trims before taking the quotes off, so blanks inside them survive. Only one pair goes, which
// entryLine relies on: it writes the value "a", quotes included, as ""a"", and this gives "a"
// back.
std::string_view valueOf(std::string_view afterEquals) {
  std::string_view value = trim(afterEquals);
  if (isQuoted(value)) value = value.substr(1, value.size() - 2);
  return value;
}

// Quoted when reading would otherwise drop its outer blanks or quotes.
std::string entryLine(std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=";
  if (hasOuterBlanks(value) || isQuoted(value))
    line += "\"" + std::string(value) + "\"";
  else
    line += value;
  return line;
}

// The section name of a header line ("[name]", blanks allowed around and
// inside the brackets, anything after them ignored), or empty.
std::string_view headerName(std::string_view content) {
  if (!content.starts_with('[')) return {};
  // The first ']' ends the name, which is why isValidSection refuses one.
  const auto close = content.find(']');
  if (close == std::string_view::npos) return {};
  return trim(content.substr(1, close - 1));
}

}  // namespace

// A key passes when parse would read it back the same: '=' would end it early, outer blanks would
// be trimmed, and a leading '[' or ';' would make the line no entry.
bool isValidKey(std::string_view key) {
  return !key.empty() && isValidUtf8(key) && !hasOuterBlanks(key) &&
         key.find('=') == std::string_view::npos &&
         key.find_first_of(kLineBreaksAndNul) == std::string_view::npos && key[0] != '[' &&
         key[0] != ';';
}

bool isValidSection(std::string_view section) {
  return !section.empty() && isValidUtf8(section) && !hasOuterBlanks(section) &&
         section.find(']') == std::string_view::npos &&
         section.find_first_of(kLineBreaksAndNul) == std::string_view::npos;
}

bool isValidValue(std::string_view value) {
  return isValidUtf8(value) && value.find_first_of(kLineBreaksAndNul) == std::string_view::npos;
}

// Sections of the same name are searched in file order and the first matching entry wins. The
// pointer leads into the document, so a later set can change or invalidate what it points to.
const std::string* Document::find(std::string_view section, std::string_view key) const {
  for (const auto& s : sections) {
    if (!s.hasHeader || !equalsIgnoringCase(s.name, section)) continue;
    for (const auto& item : s.items)
      if (item.isEntry && equalsIgnoringCase(item.key, key)) return &item.value;
  }
  return nullptr;
}

void Document::set(std::string_view section, std::string_view key, std::string_view value) {
  Section* first = nullptr;
  for (auto& s : sections) {
    if (!s.hasHeader || !equalsIgnoringCase(s.name, section)) continue;
    if (!first) first = &s;
    for (auto& item : s.items) {
      if (!item.isEntry || !equalsIgnoringCase(item.key, key)) continue;
      if (item.value != value) {
        item.value = value;
        item.text = entryLine(item.key, value);
      }
      return;
    }
  }
  if (!first) {
    sections.push_back({std::string(section), true, "[" + std::string(section) + "]", {}});
    // Taken after push_back, which may move the sections.
    first = &sections.back();
  }
  // After the section's last entry, so trailing comments and blank lines
  // stay where they were.
  auto at = first->items.end();
  while (at != first->items.begin() && !(at - 1)->isEntry) --at;
  first->items.insert(at, {true, entryLine(key, value), std::string(key), std::string(value)});
}

std::optional<Document> parse(std::string_view text) {
  // NUL is a valid one-byte character to isValidUtf8, so it needs its own test.
  if (!isValidUtf8(text) || text.find('\0') != std::string_view::npos) return std::nullopt;
  Document document;
  // Takes the lines before the first header, and gives sections.back() something to return from
  // the start.
  document.sections.push_back({{}, false, {}, {}});
  // Editors on Windows put a byte-order mark in front of UTF-8 text.
  document.byteOrderMark = text.starts_with(kByteOrderMark);
  std::size_t start = document.byteOrderMark ? kByteOrderMark.size() : 0;
  if (const auto firstBreak = text.find('\n', start);
      firstBreak != std::string_view::npos && firstBreak > start && text[firstBreak - 1] == '\r')
    document.lineEnd = "\r\n";

  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);

    // Good for this pass only: adding a section below may move them all, so the loop must then go
    // round again.
    Section& current = document.sections.back();
    const std::string_view content = trim(line);
    if (const auto name = headerName(content); !name.empty()) {
      document.sections.push_back({std::string(name), true, std::string(line), {}});
      continue;
    }
    const auto equals = line.find('=');
    const std::string_view key =
        equals == std::string_view::npos ? std::string_view() : trim(line.substr(0, equals));
    // A line such as "[]" or "[a=1" yields no header name; the '[' test keeps it as plain text in
    // the current section.
    const bool isEntry = current.hasHeader && !key.empty() && !content.starts_with(';') &&
                         !content.starts_with('[');
    if (isEntry)
      current.items.push_back(
          {true, std::string(line), std::string(key), std::string(valueOf(line.substr(equals + 1)))});
    else
      current.items.push_back({false, std::string(line), {}, {}});
  }
  return document;
}

std::string serialize(const Document& document) {
  std::string out = document.byteOrderMark ? std::string(kByteOrderMark) : std::string();
  for (const auto& section : document.sections) {
    if (section.hasHeader) out += section.header + document.lineEnd;
    for (const auto& item : section.items) out += item.text + document.lineEnd;
  }
  return out;
}

}  // namespace ravolk::platform::ini
