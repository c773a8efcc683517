/*
 * Turns help text into sections and sections into HTML pages. load reads the whole file and hands
 * it to parse, which goes line by line: a header opens a section, and the lines after it are added
 * to the section opened last. contentsHtml and topicHtml render one section through toHtml, which
 * builds the paragraphs and lists and leaves links and escaping to inlineHtml. Pages are built on
 * request, so a link without its own text takes the title its target has at that moment.
 */
#include "ui/dialogs/HelpFile.h"

#include <fstream>
#include <sstream>

namespace ravolk::ui {
namespace {

// Works byte by byte, which leaves UTF-8 intact: the bytes of a multi-byte character are all 0x80
// or above and match no case.
std::string escapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Drops the '\r' that a binary read leaves on CRLF lines; without this a blank line would not be
// empty and would not end a paragraph.
std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// "[contents] Title" or "[topic 123] Title"; number -1 for the contents.
bool parseHeader(const std::string& line, int& number, std::string& title) {
  if (line.empty() || line[0] != '[') return false;
  const auto close = line.find(']');
  if (close == std::string::npos) return false;
  // The tag ends at the first ']'. A body line such as "[[10000]] more" gives the tag "[10000",
  // which matches neither form, so the line stays body text.
  const std::string tag = line.substr(1, close - 1);
  std::string rest = line.substr(close + 1);
  while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
  if (tag == "contents") {
    number = -1;
  } else if (tag.rfind("topic ", 0) == 0) {
    const std::string digits = tag.substr(6);
    // At most nine digits keep std::stoi within a 32-bit int: 999999999 is below 2147483647.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
        digits.size() > 9)
      return false;
    number = std::stoi(digits);
  } else {
    return false;
  }
  title = rest;
  return true;
}

}  // namespace

std::optional<HelpFile> HelpFile::load(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str());
}

std::optional<HelpFile> HelpFile::parse(const std::string& text) {
  HelpFile file;
  bool haveContents = false;
  // Null until the first header, so text before it is dropped. Later it points into `file`; adding
  // topics to the map does not move the ones already there.
  HelpSection* current = nullptr;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    line = trimRight(line);
    if (!line.empty() && line[0] == '#') continue;
    int number = 0;
    std::string title;
    if (parseHeader(line, number, title)) {
      if (number < 0) {
        haveContents = true;
        file.contents_ = HelpSection{title, {}};
        current = &file.contents_;
      } else {
        // A repeated topic number replaces the earlier section together with its lines.
        current = &(file.topics_[number] = HelpSection{title, {}});
      }
      continue;
    }
    if (current) current->lines.push_back(line);
  }
  if (!haveContents) return std::nullopt;
  return file;
}

const HelpSection* HelpFile::topic(int context) const {
  const auto it = topics_.find(context);
  return it == topics_.end() ? nullptr : &it->second;
}

std::vector<int> HelpFile::topicNumbers() const {
  std::vector<int> numbers;
  for (const auto& [number, section] : topics_) numbers.push_back(number);
  return numbers;
}

std::string HelpFile::contentsHtml() const { return toHtml(contents_); }

std::optional<std::string> HelpFile::topicHtml(int context) const {
  const HelpSection* section = topic(context);
  if (!section) return std::nullopt;
  return toHtml(*section);
}

std::string HelpFile::inlineHtml(const std::string& line) const {
  std::string out;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const auto open = line.find("[[", pos);
    const auto close = open == std::string::npos ? open : line.find("]]", open + 2);
    // Reached both when no "[[" is left and when one is never closed: the rest of the line is
    // plain text.
    if (close == std::string::npos) {
      out += escapeHtml(line.substr(pos));
      break;
    }
    out += escapeHtml(line.substr(pos, open - pos));
    const std::string inner = line.substr(open + 2, close - open - 2);
    const auto bar = inner.find('|');
    const std::string digits = inner.substr(0, bar);
    const bool numeric = !digits.empty() && digits.size() <= 9 &&
                         digits.find_first_not_of("0123456789") == std::string::npos;
    if (digits == "contents") {
      const std::string label = bar != std::string::npos ? inner.substr(bar + 1) : contents_.title;
      out += "<a href=\"contents\">" + escapeHtml(label) + "</a>";
    } else if (!numeric) {
      // Neither "contents" nor a usable number: the link is shown as written, brackets included.
      out += escapeHtml(line.substr(open, close + 2 - open));
    } else {
      const int number = std::stoi(digits);
      std::string label;
      if (bar != std::string::npos) {
        label = inner.substr(bar + 1);
      } else if (const HelpSection* target = topic(number)) {
        label = target->title;
      } else {
        label = digits;
      }
      out += "<a href=\"topic:" + digits + "\">" + escapeHtml(label) + "</a>";
    }
    pos = close + 2;
  }
  return out;
}

std::string HelpFile::toHtml(const HelpSection& section) const {
  std::string html = "<html><body><h2>" + escapeHtml(section.title) + "</h2>\n";
  // At most one of the two is true: each branch closes the other kind of block before it opens its
  // own. The lines "a", "b", "* c" give one paragraph with a break in it, then a list.
  bool inParagraph = false;
  bool inList = false;
  auto closeBlocks = [&] {
    if (inParagraph) html += "</p>\n";
    if (inList) html += "</ul>\n";
    inParagraph = inList = false;
  };
  for (const std::string& line : section.lines) {
    if (line.empty()) {
      closeBlocks();
    } else if (line.rfind("* ", 0) == 0) {
      if (inParagraph) {
        html += "</p>\n";
        inParagraph = false;
      }
      if (!inList) html += "<ul>\n";
      inList = true;
      html += "<li>" + inlineHtml(line.substr(2)) + "</li>\n";
    } else {
      if (inList) {
        html += "</ul>\n";
        inList = false;
      }
      html += inParagraph ? "<br>" : "<p>";
      inParagraph = true;
      html += inlineHtml(line);
    }
  }
  closeBlocks();
  html += "</body></html>\n";
  return html;
}

}  // namespace ravolk::ui
