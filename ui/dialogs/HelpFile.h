// Reader of the program's help file "RAVOLK.HLP".
//
// The file is UTF-8 text made of sections. A section starts with a header
// line and runs to the next header:
//
//   [contents] Title          the contents page (exactly one)
//   [topic 10000] Title       the topic of help context 10000
//
// Lines starting with '#' are comments, outside sections and inside them.
// In a section body, an empty line ends a paragraph; the lines of one
// paragraph are joined with line breaks. A line starting with "* " is an
// item of a bullet list. "[[10000]]" is a link to topic 10000 shown with
// that topic's title, "[[10000|text]]" the same link shown as text, and
// "[[contents]]" a link to the contents page.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ravolk::ui {

struct HelpSection {
  std::string title;
  std::vector<std::string> lines;  // body lines as written, comments removed
};

class HelpFile {
 public:
  // Empty when the file cannot be read or has no contents page.
  static std::optional<HelpFile> load(const std::string& hostPath);
  static std::optional<HelpFile> parse(const std::string& text);

  const HelpSection& contents() const { return contents_; }
  const HelpSection* topic(int context) const;  // null: no such topic
  std::vector<int> topicNumbers() const;

  // The section as an HTML page; links point to "topic:<number>" and
  // "contents".
  std::string contentsHtml() const;
  std::optional<std::string> topicHtml(int context) const;

 private:
  std::string toHtml(const HelpSection& section) const;
  std::string inlineHtml(const std::string& line) const;
  HelpSection contents_;
  std::map<int, HelpSection> topics_;
};

}  // namespace ravolk::ui
