// The dialogs' window-free rules: the two resize rules, the new-folder name
// and path, and the help file.
#include <gtest/gtest.h>

#include <fstream>

#include "ui/dialogs/DefaultLayout.h"
#include "ui/dialogs/HelpFile.h"
#include "ui/dialogs/MkdirLayout.h"
#include "ui/dialogs/MkdirPath.h"

namespace ravolk::ui {
namespace {

// Checks the dialogs' calculations without opening a window: the layouts of the two resizable
// dialogs, the name and path of a new folder, and the parsing and rendering of the help file. The
// layout tests fill an input struct, starting from its default control sizes, and compare the
// result in twips. A result without a value means that the control keeps its present size or
// place. The help tests parse a small sample first, then load the real file.
DefaultLayoutInput defaultAt(double w, double h) {
  DefaultLayoutInput in;
  in.clientWidth = w;
  in.clientHeight = h;
  return in;
}

// The expected numbers follow from the size: (6060 - 615) / 3 = 1815 for a pane, 4815 - 240 = 4575
// for the controls, 360 less for the label, 4815 - 1215 = 3600 for "設定" and 1215 less again for
// "ｷｬﾝｾﾙ".
TEST(DefaultLayoutTest, DesignSizeGivesDesignLayout) {
  const DefaultLayout layout = Default_Layout(defaultAt(4815, 6060));
  EXPECT_EQ(layout.paneHeight, 1815);
  EXPECT_EQ(layout.controlWidth, 4575);
  EXPECT_EQ(layout.labelWidth, 4215);
  // Must be an ASSERT, as the lines below dereference rows, which is undefined when it is empty.
  ASSERT_TRUE(layout.rows);
  EXPECT_EQ(layout.rows->top, 50);
  EXPECT_EQ(layout.rows->driveTop, 295);
  EXPECT_EQ(layout.rows->dirTop, 660);
  EXPECT_EQ(layout.rows->dirHeight, 680);
  EXPECT_EQ(layout.rows->textTop, 1390);
  // The text boxes end 50 above the pane's bottom edge.
  EXPECT_EQ(layout.rows->textTop + 375 + 50, *layout.paneHeight);
  EXPECT_EQ(layout.okLeft, 3600);
  EXPECT_EQ(layout.cancelLeft, 2385);
}

TEST(DefaultLayoutTest, LowWindowKeepsRowsButSizesPanes) {
  const DefaultLayout layout = Default_Layout(defaultAt(4815, 2700));
  EXPECT_EQ(layout.paneHeight, 695);  // (2700 - 615) / 3
  // The rows need 250 for gaps and 195 + 315 + 375 for the fixed controls, 1135 in all. A pane of
  // 695 leaves nothing for the folder list, so none of the rows move.
  EXPECT_FALSE(layout.rows);
  EXPECT_EQ(layout.controlWidth, 4575);
}

// Each case sits on one side of a limit: a result of 1 is used, while 0 or less is skipped. Only
// the presence of a value is checked here.
TEST(DefaultLayoutTest, SmallestSizesSkipTheirSteps) {
  struct Case {
    double w, h;
    bool pane, width, label, rows, ok, cancel;
  };
  const Case cases[] = {
      // While "設定" keeps its left (3600), "ｷｬﾝｾﾙ" is still placed beside it.
      {240, 6060, true, false, false, true, false, true},    // cw = 0
      {241, 6060, true, true, false, true, false, true},     // cw = 1, lw < 0
      {601, 6060, true, true, true, true, false, true},      // lw = 1
      {1216, 6060, true, true, true, true, true, false},     // okLeft = 1, cancel < 0
      {2431, 6060, true, true, true, true, true, true},      // cancelLeft = 1
      {4815, 617, false, true, true, false, true, true},     // ph = 0
      {4815, 618, true, true, true, false, true, true},      // ph = 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const DefaultLayout layout = Default_Layout(defaultAt(c.w, c.h));
    EXPECT_EQ(layout.paneHeight.has_value(), c.pane);
    EXPECT_EQ(layout.controlWidth.has_value(), c.width);
    EXPECT_EQ(layout.labelWidth.has_value(), c.label);
    EXPECT_EQ(layout.rows.has_value(), c.rows);
    EXPECT_EQ(layout.okLeft.has_value(), c.ok);
    EXPECT_EQ(layout.cancelLeft.has_value(), c.cancel);
  }
}

// Halves go to the even number, so 4814.5 falls and 4815.5 rises. The height must not be rounded
// before the division: 6063 would give 5448 / 3 = 1816.
TEST(DefaultLayoutTest, RoundsWidthToEvenAndPaneHeightDown) {
  DefaultLayoutInput in = defaultAt(4814.5, 6062.9);
  DefaultLayout layout = Default_Layout(in);
  EXPECT_EQ(layout.controlWidth, 4574);  // 4814.5 -> 4814
  EXPECT_EQ(layout.paneHeight, 1815);    // 5447.9 / 3 = 1815.97, rounded down
  in.clientWidth = 4815.5;
  layout = Default_Layout(in);
  EXPECT_EQ(layout.controlWidth, 4576);  // 4815.5 -> 4816
}

// "ｷｬﾝｾﾙ" is placed from where "設定" really stands, 3600 - 1215 = 2385, not from the rejected -215.
TEST(DefaultLayoutTest, CancelFollowsTheOkButtonItKeeps) {
  DefaultLayoutInput in = defaultAt(1000, 6060);  // okLeft would be -215: kept at 3600
  in.okLeft = 3600;
  const DefaultLayout layout = Default_Layout(in);
  EXPECT_FALSE(layout.okLeft);
  EXPECT_EQ(layout.cancelLeft, 2385);
}

// Taller fonts push the rows down and the folder list pays for it: driveTop is 50 + 240 + 50 =
// 340, dirTop is 340 + 360 + 50 = 750, and the list gets what five gaps of 50 and the other
// controls leave over.
TEST(DefaultLayoutTest, RowsFollowTheFontHeights) {
  DefaultLayoutInput in = defaultAt(4815, 6060);
  in.labelHeight = 240;
  in.driveHeight = 360;
  in.driveOutHeight = 360;
  in.textHeight = 405;
  const DefaultLayout layout = Default_Layout(in);
  ASSERT_TRUE(layout.rows);
  EXPECT_EQ(layout.rows->driveTop, 340);
  EXPECT_EQ(layout.rows->dirTop, 750);
  EXPECT_EQ(layout.rows->dirHeight, 1815 - 250 - 240 - 360 - 405);
  EXPECT_EQ(layout.rows->textTop + 405 + 50, 1815);
}

// The name box gets W - 2520, "実行" stands at W - 1215 and "ｷｬﾝｾﾙ" 1215 further left. At 2521 that
// makes 1, 1306 and 91.
TEST(MkdirLayoutTest, WidthRule) {
  struct Case {
    double w;
    std::optional<int> name, ok, cancel;
  };
  const Case cases[] = {
      {4575, 2055, 3360, 2145},
      {4000, 1480, 2785, 1570},  // the default outer width, narrower than the design
      {5575, 3055, 4360, 3145},  // 1000 wider: name box 1000 wider, buttons follow
      {2521, 1, 1306, 91},
      {2520, std::nullopt, 1305, 90},  // W <= 2520: the name box keeps its width
      {1215, std::nullopt, std::nullopt, 2145},  // ok kept at 3360, cancel beside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    MkdirLayoutInput in;
    in.clientWidth = c.w;
    const MkdirLayout layout = Mkdir_Layout(in);
    EXPECT_EQ(layout.nameWidth, c.name);
    EXPECT_EQ(layout.okLeft, c.ok);
    EXPECT_EQ(layout.cancelLeft, c.cancel);
  }
}

TEST(MkdirPathTest, NameCheckAndPath) {
  struct Case {
    const char* base;
    const char* name;
    bool usable;
    const char* path;  // when usable
  };
  const Case cases[] = {
      {"D:\\ARC", "NEW", true, "D:\\ARC\\NEW"},
      {"D:\\", "NEW", true, "D:\\NEW"},
      {"D:\\ARC", "NEW\\", true, "D:\\ARC\\NEW"},
      {"D:\\ARC", "A\\B", false, ""},
      // Only one of the two trailing backslashes goes: the output folder itself,
      // which the creation then refuses.
      {"D:\\ARC", "\\", true, "D:\\ARC\\"},
      {"D:\\ARC", "\\\\", false, ""},
      {"D:\\ARC", "山一", true, "D:\\ARC\\山一"},
      {"D:\\ARC", "ソ表", true, "D:\\ARC\\ソ表"},  // 0x5C second bytes in CP932 are no backslash here
      {"", "NEW", true, ""},                      // no output folder: nothing to create
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Mkdir_NameUsable(c.name), c.usable);
    if (c.usable) {
      EXPECT_EQ(Mkdir_Path(c.base, c.name), c.path);
    }
  }
}

// Mixes LF and CRLF line ends, comments before and inside a section, and links with a label,
// without one, to an unknown topic and with no number at all.
const char* const kSample =
    "# comment\n"
    "[contents] 目次\n"
    "Intro line\r\n"
    "second line\n"
    "\n"
    "* [[5000]]\n"
    "* [[6000|終了の説明]] & more\n"
    "# inside a section\n"
    "[topic 5000] メイン画面\n"
    "A <b> c\n"
    "[[contents|戻る]] [[99]] [[x]]\n"
    "[topic 6000] Exit\n";

TEST(HelpFileTest, ParsesSectionsAndRendersLinks) {
  const auto file = HelpFile::parse(kSample);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->contents().title, "目次");
  EXPECT_EQ(file->topicNumbers(), (std::vector<int>{5000, 6000}));
  ASSERT_NE(file->topic(5000), nullptr);
  EXPECT_EQ(file->topic(5000)->title, "メイン画面");
  EXPECT_EQ(file->topic(7000), nullptr);
  // An unknown topic gives an empty result here and a null pointer above, so callers have to test
  // before using either.
  EXPECT_FALSE(file->topicHtml(7000));

  const std::string contents = file->contentsHtml();
  // Lines in a row join with a break whichever line end they had; the blank line ends the
  // paragraph.
  EXPECT_NE(contents.find("<p>Intro line<br>second line</p>"), std::string::npos) << contents;
  // A link without a label takes the title of its topic, even though that topic comes later in the
  // text.
  EXPECT_NE(contents.find("<li><a href=\"topic:5000\">メイン画面</a></li>"), std::string::npos);
  EXPECT_NE(contents.find("<a href=\"topic:6000\">終了の説明</a> &amp; more"), std::string::npos);
  EXPECT_EQ(contents.find("comment"), std::string::npos);
  EXPECT_EQ(contents.find("inside a section"), std::string::npos);

  const std::string topic = *file->topicHtml(5000);
  EXPECT_NE(topic.find("A &lt;b&gt; c"), std::string::npos);
  EXPECT_NE(topic.find("<a href=\"contents\">戻る</a>"), std::string::npos);
  // There is no topic 99, so the number serves as the label and the link is still made. A target
  // that is not a number stays as plain text.
  EXPECT_NE(topic.find("<a href=\"topic:99\">99</a>"), std::string::npos);
  EXPECT_NE(topic.find("[[x]]"), std::string::npos);
}

TEST(HelpFileTest, WithoutContentsOrFileThereIsNoHelp) {
  // A valid topic is not enough: without a contents section the parse gives nothing.
  EXPECT_FALSE(HelpFile::parse("[topic 5000] x\nbody\n"));
  EXPECT_FALSE(HelpFile::parse(""));
  EXPECT_FALSE(HelpFile::load("/nonexistent-folder-of-ravolk/RAVOLK.HLP"));
}

TEST(HelpFileTest, ShippedFileHasEveryContextAndLinksThemAll) {
  const auto file = HelpFile::load(RAVOLK_HELP_FILE);
  ASSERT_TRUE(file);
  const std::string contents = file->contentsHtml();
  // Help contexts that need a topic and a link from the contents, among them 10000 of the options
  // dialog and 12000 of the new-folder dialog. A new context has to be added to this list to be
  // checked.
  for (int context : {5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000, 13000, 14000}) {
    SCOPED_TRACE(context);
    ASSERT_NE(file->topic(context), nullptr);
    EXPECT_FALSE(file->topic(context)->title.empty());
    EXPECT_NE(contents.find("href=\"topic:" + std::to_string(context) + "\""), std::string::npos);
  }
}

}  // namespace
}  // namespace ravolk::ui
