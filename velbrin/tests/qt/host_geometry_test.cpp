// Text measuring with Qt's font metrics and the scrollbar geometry shared by painting and dragging.

#include <gtest/gtest.h>

#include "app_qt/qt_text.h"
#include "app_qt/scrollbar_geometry.h"
#include "offscreen_application.h"

namespace velbrin::app_qt {
namespace {

using element::Axis;
using element::NodeLayout;
using element::ScrollableProps;
using element::ScrollDirection;
using element::Wrapping;

class HostGeometry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }
};

TEST_F(HostGeometry, TextHeightIsLinesTimesTheLineHeightAndWrappingFollowsTheWidth) {
  TextLayouts layouts;
  const QtTextMeasurer measurer(layouts, 1.5f);
  const element::TextFont font{12, 1.3f, {}, false};
  const float line = 12 * 1.3f;
  const element::Size one = measurer.measure("two words", font, element::kUnbounded, Wrapping::word);
  EXPECT_FLOAT_EQ(one.height, line);
  EXPECT_GT(one.width, 0);
  EXPECT_FLOAT_EQ(measurer.measure("a\nb\nc", font, element::kUnbounded, Wrapping::word).height, 3 * line);
  EXPECT_FLOAT_EQ(measurer.measure("", font, element::kUnbounded, Wrapping::word).height, line);
  // Narrower than the text: the words go onto two lines, none wider than the limit.
  const element::Size wrapped = measurer.measure("two words", font, one.width * 0.7f, Wrapping::word);
  EXPECT_FLOAT_EQ(wrapped.height, 2 * line);
  EXPECT_LE(wrapped.width, one.width * 0.7f + 1);
  EXPECT_FLOAT_EQ(measurer.measure("two words", font, one.width * 0.7f, Wrapping::none).height, line);
  // A word longer than the line breaks inside only when asked.
  const float narrow = one.width / 4;
  EXPECT_GT(measurer.measure("unbreakable", font, narrow, Wrapping::word_or_glyph).height, line);
  // The same text measured again comes from the kept layouts.
  const std::size_t kept = layouts.size();
  (void)measurer.measure("two words", font, element::kUnbounded, Wrapping::word);
  EXPECT_EQ(layouts.size(), kept);
  layouts.trim();
  layouts.trim();  // nobody asked in between: all are dropped
  EXPECT_EQ(layouts.size(), 0u);
}

// A box as wide as its text holds it on one line, as layout measured it, also where the text can
// break between any two characters (Chinese) and its width is a whole number of pixels; the painter
// asks for the box's width back from widget pixels.
TEST_F(HostGeometry, ATextFitsOnOneLineInABoxOfItsOwnWidth) {
  TextLayouts layouts;
  for (const float scale : {1.0f, 1.2f, 1.25f, 1.5f, 1.75f, 2.0f}) {
    const QtTextMeasurer measurer(layouts, scale);
    for (const float size : {9.0f, 10.0f, 11.0f, 14.0f}) {
      const element::TextFont font{size, 1.3f, {}, false};
      for (const char* text : {"新建标签页", "切换侧面板", "关闭当前窗格/标签页", "增大终端字号",
                               "Close pane", "Scroll forward a page"}) {
        const element::Size one = measurer.measure(text, font, element::kUnbounded, Wrapping::word);
        const float painted = one.width * scale / scale;
        EXPECT_FLOAT_EQ(measurer.measure(text, font, painted, Wrapping::word).height, one.height)
            << text << " at size " << size << ", scale " << scale;
      }
    }
  }
}

// Where a text's lines have their baselines, widget pixels from the box's top.
std::vector<float> baselines(const LaidOutText& laid) {
  std::vector<float> out;
  for (const auto& paragraph : laid.paragraphs) {
    for (int k = 0; k < paragraph->lineCount(); ++k) {
      const QTextLine line = paragraph->lineAt(k);
      out.push_back(static_cast<float>(line.y() + line.ascent()));
    }
  }
  return out;
}

// A text too long for its box is cut with "…": at its end, or in its middle so that both its
// ends show (a path's root and last folder).
TEST_F(HostGeometry, AnElidedTextIsCutAtItsEndOrInItsMiddle) {
  const element::TextFont font{10, 1.3f, {}, false};
  const QString path = QStringLiteral("/home/dev/work/clients/northwind/archive/2026/sources");
  const LaidOutText whole = lay_out_text(path, font, element::kUnbounded, Wrapping::elide, 1);
  const float room = whole.width / 2;
  const LaidOutText end = lay_out_text(path, font, room, Wrapping::elide, 1);
  const LaidOutText middle = lay_out_text(path, font, room, Wrapping::elide_middle, 1);
  ASSERT_EQ(end.paragraphs.size(), 1u);
  ASSERT_EQ(middle.paragraphs.size(), 1u);
  const QString cut_end = end.paragraphs.front()->text();
  const QString cut_middle = middle.paragraphs.front()->text();
  EXPECT_TRUE(cut_end.startsWith(QStringLiteral("/home/")) && cut_end.endsWith(QChar(0x2026)))
      << cut_end.toStdString();
  EXPECT_TRUE(cut_middle.startsWith(QStringLiteral("/home/")) &&
              cut_middle.endsWith(QStringLiteral("/sources")) && cut_middle.contains(QChar(0x2026)))
      << cut_middle.toStdString();
  EXPECT_LE(middle.width, room + 1);
  EXPECT_FLOAT_EQ(middle.height, 13);
}

// Chinese falls back to a font that stands taller than the interface font: its texts keep the
// baseline of the Latin texts beside them in a row (a status bar, a shortcut's name and chord),
// line after line.
TEST_F(HostGeometry, ChineseTextsSitOnTheBaselineOfLatinTexts) {
  for (const float scale : {1.0f, 1.2f, 1.5f, 2.0f}) {
    for (const float size : {10.0f, 12.0f, 14.0f}) {
      const element::TextFont font{size, 1.3f, {}, false};
      const std::vector<float> latin =
          baselines(lay_out_text("UI", font, element::kUnbounded, Wrapping::word, scale));
      ASSERT_EQ(latin.size(), 1u);
      const float line = size * 1.3f * scale;
      for (const char* text : {"2 个标签页", "项目", "本地 1", "Ctrl+Shift+T 新建标签页"}) {
        const std::vector<float> lines =
            baselines(lay_out_text(QString::fromUtf8(text) + "\n" + QString::fromUtf8(text), font,
                                   element::kUnbounded, Wrapping::word, scale));
        ASSERT_EQ(lines.size(), 2u) << text;
        EXPECT_NEAR(lines[0], latin[0], 0.05f) << text << " at size " << size << ", scale " << scale;
        EXPECT_NEAR(lines[1], latin[0] + line, 0.05f) << text << " at size " << size << ", scale " << scale;
      }
    }
  }
}

NodeLayout scrolled(float content_height, float offset) {
  NodeLayout l;
  l.bounds = {10, 20, 100, 50};
  l.viewport = {100, 50};
  l.content = {100, content_height};
  l.scroll = {0, offset};
  return l;
}

TEST_F(HostGeometry, ScrollerLengthAndPositionFollowTheContent) {
  ScrollableProps props;  // vertical, bar 10 wide, scroller 10, no margin
  EXPECT_FALSE(scrollbar_geometry(scrolled(50, 0), props, Axis::vertical));     // the content fits
  EXPECT_FALSE(scrollbar_geometry(scrolled(200, 0), props, Axis::horizontal));  // not scrolled that way

  const auto top = scrollbar_geometry(scrolled(200, 0), props, Axis::vertical);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->rail, (element::Rect{100, 20, 10, 50}));
  EXPECT_EQ(top->scroller, (element::Rect{100, 20, 10, 12.5f}));  // a quarter of the content shows
  EXPECT_FLOAT_EQ(top->travel, 37.5f);
  EXPECT_FLOAT_EQ(top->room, 150);

  const auto bottom = scrollbar_geometry(scrolled(200, 150), props, Axis::vertical);
  EXPECT_FLOAT_EQ(bottom->scroller.y, 20 + 37.5f);

  props.bar.margin = 2;
  props.bar.scroller_width = 6;
  const auto inset = scrollbar_geometry(scrolled(200, 0), props, Axis::vertical);
  EXPECT_EQ(inset->rail.x, 98);
  EXPECT_EQ(inset->scroller.x, 100);  // centred on the rail
  EXPECT_EQ(inset->scroller.width, 6);

  props.direction = ScrollDirection::horizontal;
  EXPECT_FALSE(scrollbar_geometry(scrolled(200, 0), props, Axis::vertical));
}

}  // namespace
}  // namespace velbrin::app_qt
