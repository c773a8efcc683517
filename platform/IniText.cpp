#include "platform/IniText.h"

#include "platform/Utf8.h"

namespace ravolk::platform::ini {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr char kHex[] = "0123456789ABCDEF";

// Characters that, after a backslash, make an escape.
bool startsEscape(char c) { return c == '\\' || c == 'n' || c == 'r' || c == 'x'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool hasOuterBlanks(std::string_view text) { return trim(text).size() != text.size(); }

}  // namespace

std::string encodeValue(std::string_view value) {
  std::string out;
  for (std::size_t pos = 0; pos < value.size();) {
    const char c = value[pos];
    const std::size_t length = utf8SequenceLength(value, pos);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\0' || length == 0) {
      out += "\\x";
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 0xF];
    } else if (c == '\\') {
      // Doubled when the next written character would turn it into an
      // escape; every escape starts with a backslash.
      const bool nextIsEscape =
          pos + 1 < value.size() &&
          (startsEscape(value[pos + 1]) || value[pos + 1] == '\n' || value[pos + 1] == '\r' ||
           value[pos + 1] == '\0' || utf8SequenceLength(value, pos + 1) == 0);
      out += nextIsEscape ? "\\\\" : "\\";
    } else {
      out.append(value.substr(pos, length));
      pos += length;
      continue;
    }
    ++pos;
  }
  return out;
}

std::string decodeValue(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c != '\\' || pos + 1 == text.size()) {
      out += c;
      continue;
    }
    const char next = text[pos + 1];
    if (next == '\\') {
      out += '\\';
      ++pos;
    } else if (next == 'n') {
      out += '\n';
      ++pos;
    } else if (next == 'r') {
      out += '\r';
      ++pos;
    } else if (next == 'x' && pos + 3 < text.size() && hexValue(text[pos + 2]) >= 0 &&
               hexValue(text[pos + 3]) >= 0) {
      out += static_cast<char>(hexValue(text[pos + 2]) * 16 + hexValue(text[pos + 3]));
      pos += 3;
    } else {
      out += c;  // a lone backslash, as in a path typed by hand
    }
  }
  return out;
}

bool isValidKey(std::string_view key) {
  return !key.empty() && isValidUtf8(key) && !hasOuterBlanks(key) &&
         key.find_first_of(std::string_view("=\n\r\0", 4)) == std::string_view::npos &&
         key[0] != '[' && key[0] != ';' && key[0] != '#';
}

bool isValidSection(std::string_view section) {
  return !section.empty() && isValidUtf8(section) && !hasOuterBlanks(section) &&
         section.find_first_of(std::string_view("]\n\r\0", 4)) == std::string_view::npos;
}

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
      if (item.isEntry && equalsIgnoringCase(item.key, key)) {
        item.value = value;
        return;
      }
    }
  }
  if (!first) {
    sections.push_back({std::string(section), true, {}});
    first = &sections.back();
  }
  // After the section's last entry, so trailing comments and blank lines
  // stay where they were.
  auto at = first->items.end();
  while (at != first->items.begin() && !(at - 1)->isEntry) --at;
  first->items.insert(at, {true, {}, std::string(key), std::string(value)});
}

std::optional<Document> parse(std::string_view text) {
  if (!isValidUtf8(text) || text.find('\0') != std::string_view::npos) return std::nullopt;
  Document document;
  document.sections.push_back({{}, false, {}});
  // Editors on Windows put a byte-order mark in front of UTF-8 text.
  std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);

    const std::string_view content = trim(line);
    if (content.empty() || content[0] == ';' || content[0] == '#') {
      document.sections.back().items.push_back({false, std::string(line), {}, {}});
      continue;
    }
    if (content[0] == '[') {
      if (!content.ends_with(']')) return std::nullopt;
      const std::string_view name = trim(content.substr(1, content.size() - 2));
      if (name.empty()) return std::nullopt;
      document.sections.push_back({std::string(name), true, {}});
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim(line.substr(0, equals));
    if (key.empty() || !document.sections.back().hasHeader) return std::nullopt;
    document.sections.back().items.push_back(
        {true, {}, std::string(key), decodeValue(line.substr(equals + 1))});
  }
  if (document.sections.front().items.empty()) document.sections.erase(document.sections.begin());
  return document;
}

std::string serialize(const Document& document) {
  std::string out;
  for (const auto& section : document.sections) {
    if (section.hasHeader) out += "[" + section.name + "]\n";
    for (const auto& item : section.items)
      out += item.isEntry ? item.key + "=" + encodeValue(item.value) + "\n" : item.text + "\n";
  }
  return out;
}

}  // namespace ravolk::platform::ini
