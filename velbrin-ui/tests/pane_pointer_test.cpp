/*
 * Drives pane_pointer_event with made-up presses, moves, releases and wheel turns, and checks both
 * the outputs it returns and the state it leaves behind. A Pane holds the screen, view state,
 * interaction and context that must persist between events, so a test is a sequence of sends with
 * the clock moved by hand. text_of turns the outputs into one string, which checks their order as
 * well, and selected reads the selection's two ends. Word ranges, loss of focus, link hovering,
 * pressed links and the wheel setting are also checked through their own functions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pane_pointer/pointer_input.h"
#include "pane_pointer/pressed_link.h"
#include "pane_pointer/wheel_report.h"
#include "pane_pointer/word_range.h"
#include "screen_fixture.h"

namespace velbrin::pane_pointer {
namespace {

using namespace std::chrono_literals;
using pane_state::SelectionMode;
using pane_state::SelectionPoint;

// A 20 x 5 pane at (100, 50) with 10 x 20 pixel cells.
struct Pane {
  testing_screen::ScreenFixture fixture;
  pane_state::PaneViewState state;
  PaneInteraction interaction;
  PointerContext context;

  // The arguments size the screen alone. Bounds and cell geometry stay those of a 20 x 5 grid, so
  // a test with another size must set context.cells, and context.bounds too if the grid gets wider
  // than 200 pixels.
  explicit Pane(std::uint16_t columns = 20, std::uint16_t rows = 5) : fixture(columns, rows) {
    context.screen = fixture.shared.get();
    context.bounds = PaneBounds{100, 50, 200, 100};
    // Cell width and height, columns, rows, rows hidden above the grid, and whether the screen is
    // fitted to the pane.
    context.cells = CellGeometry{10, 20, 20, 5, 0, false};
    // An hour past the epoch, which leaves room for a test to set the clock back.
    context.now = pane_state::Instant{} + 1h;
  }

  // The middle of a cell: cell(3, 2) is x 135, y 100. The column comes first here, while a
  // SelectionPoint has the line first. A column of 20 gives x 305, past the pane's right edge at
  // 300.
  static PointerPosition cell(int column, int row) {
    return {100.0f + 10 * column + 5, 50.0f + 20 * row + 10};
  }

  // Time comes from context.now, which none of these helpers advances; a test that depends on the
  // gap between clicks must move it.
  std::vector<PaneOutput> send(const PointerAction& action, std::optional<PointerPosition> at) {
    return pane_pointer_event(state, interaction, context, action, at);
  }
  std::vector<PaneOutput> press(int column, int row, PointerButton button = PointerButton::Left) {
    return send(pointer::Pressed{button}, cell(column, row));
  }
  std::vector<PaneOutput> release(int column, int row) {
    return send(pointer::Released{}, cell(column, row));
  }
  std::vector<PaneOutput> move(PointerPosition at) { return send(pointer::Moved{}, at); }
  // The pointer rests on column 3, row 2, which a mouse report counts from one as 4;3.
  std::vector<PaneOutput> wheel(float delta, bool pixels = false) {
    return send(pointer::Wheel{delta, pixels}, cell(3, 2));
  }
  // Drops the outputs of both events; a test that checks them calls press and release itself.
  void click(int column, int row) {
    press(column, row);
    release(column, row);
  }
};

// One readable line per output.
std::string text_of(const std::vector<PaneOutput>& outputs) {
  std::string text;
  for (const PaneOutput& output : outputs) {
    // A new kind of output needs a branch of its own here: without one it adds no text, and the
    // string comparisons cannot notice it.
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          // The branches are if constexpr because members such as text, bytes or steps exist in
          // some of the types only; a plain if would not compile.
          if constexpr (std::is_same_v<T, pane_output::Focus>) text += "focus;";
          if constexpr (std::is_same_v<T, pane_output::Redraw>) text += "redraw;";
          if constexpr (std::is_same_v<T, pane_output::SelectionText>)
            text += "selection " + value.text + ";";
          // PrintToString adds quotes and escapes control bytes, which is why expected reports are
          // written with \\x1B.
          if constexpr (std::is_same_v<T, pane_output::MouseReport>)
            text += "report " + testing::PrintToString(value.bytes) + ";";
          if constexpr (std::is_same_v<T, pane_output::ContextMenu>) {
            text += "menu " + std::to_string(int(value.x)) + "," + std::to_string(int(value.y)) + ";";
          }
          if constexpr (std::is_same_v<T, pane_output::Zoom>)
            text += "zoom " + std::to_string(value.steps) + ";";
          const auto at = [](float x, float y) {
            return std::to_string(int(x)) + "," + std::to_string(int(y));
          };
          if constexpr (std::is_same_v<T, pane_output::OpenLink>)
            text += "open " + at(value.x, value.y) + ";";
          if constexpr (std::is_same_v<T, pane_output::OpenLinkWithShift>)
            text += "open with shift " + at(value.x, value.y) + ";";
          if constexpr (std::is_same_v<T, pane_output::PastePrimary>) text += "paste primary;";
          if constexpr (std::is_same_v<T, pane_output::AutoScroll>) text += "auto scroll;";
        },
        output);
  }
  return text;
}

// Columns [first, end) of one line.
struct ColumnRange {
  std::uint16_t first = 0;
  std::uint16_t end = 0;
};

WordRange on_line(std::uint32_t line, ColumnRange columns) {
  return WordRange{{line, columns.first}, {line, columns.end}};
}

// The ends come in the order of the drag, not of the text: a drag backwards gives the later point
// first, such as {0, 17} and then {0, 6}.
std::optional<std::pair<SelectionPoint, SelectionPoint>> selected(const Pane& pane) {
  if (!pane.state.selection) return std::nullopt;
  return std::pair{pane.state.selection->anchor, pane.state.selection->head};
}

TEST(PanePointer, ClickCountsByTimeAndCell) {
  struct Case {
    std::chrono::milliseconds gap;
    int second_column;
    SelectionMode mode;
  };
  // The limit of 400 ms is inclusive, and the second press must be on the same cell: column 8 is
  // in the same word as column 7 but starts a new count.
  const Case cases[] = {
      {400ms, 7, SelectionMode::word}, {401ms, 7, SelectionMode::cell}, {100ms, 8, SelectionMode::cell}};
  for (const Case& c : cases) {
    Pane pane;
    pane.fixture.feed("hello world_1 foo");
    pane.click(7, 0);
    pane.context.now += c.gap;
    pane.press(c.second_column, 0);
    EXPECT_EQ(pane.state.selection_anchor.mode, c.mode) << c.gap.count();
    if (c.mode == SelectionMode::word) {
      // "world_1" covers columns 6 to 12, the underscore and digit included; the end, 13, is
      // exclusive.
      EXPECT_EQ(selected(pane), std::pair(SelectionPoint{0, 6}, SelectionPoint{0, 13}));
    } else {
      // A single press sets the anchor but selects nothing until the pointer moves.
      EXPECT_EQ(selected(pane), std::nullopt);
    }
  }
}

TEST(PanePointer, TripleAndFourthClicksSelectTheLine) {
  Pane pane;
  pane.fixture.feed("hello world_1 foo");
  for (int i = 0; i < 4; ++i) {
    pane.click(2, 0);
    pane.context.now += 100ms;
  }
  // The count stops at three, so the fourth click selects the line again instead of starting over
  // as a single click.
  EXPECT_EQ(pane.state.click_count, 3);
  EXPECT_EQ(pane.state.selection_anchor.mode, SelectionMode::line);
  // A line selection ends at the largest 16-bit column, not at the text's end in column 17; the
  // copied text still holds just the line's characters.
  EXPECT_EQ(selected(pane), std::pair(SelectionPoint{0, 0}, SelectionPoint{0, 65535}));
  EXPECT_EQ(pane.state.selection_text_cache, "hello world_1 foo");

  // A backwards clock counts as no time at all.
  Pane spaces;
  spaces.fixture.feed("hello world_1 foo");
  spaces.click(5, 0);
  // Five seconds back would be far over the limit if the size of the gap counted; the press is
  // still taken as the second of a double click.
  spaces.context.now -= 5s;
  EXPECT_EQ(text_of(spaces.press(5, 0)), "focus;redraw;");
  EXPECT_EQ(selected(spaces), std::pair(SelectionPoint{0, 5}, SelectionPoint{0, 6}));  // just the space
}

TEST(PanePointer, WordRanges) {
  testing_screen::ScreenFixture fixture(20, 3);
  fixture.feed("ab_1 x\xc3\xa9y, \xe4\xb8\xad\xe6\x96\x87 \xe5\xad\x97");  // ... 中文 字
  struct Case {
    std::uint16_t column;
    ColumnRange range;
  };
  const Case cases[] = {
      {0, {0, 4}},    {3, {0, 4}},    {4, {4, 5}},    {6, {5, 8}},    {8, {8, 9}},    {10, {10, 14}},
      {11, {10, 14}}, {13, {10, 14}}, {14, {14, 15}}, {16, {15, 17}}, {19, {19, 20}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(word_range_at(fixture.screen(), 0, c.column), on_line(0, c.range)) << c.column;
  }
  EXPECT_EQ(word_range_at(fixture.screen(), 9, 4), on_line(9, {4, 5}));  // past the last line: empty row
  // An end one past column 65535 does not fit in 16 bits, so the range is empty instead of
  // wrapping round to 0.
  EXPECT_EQ(word_range_at(fixture.screen(), 9, 65535), on_line(9, {65535, 65535}));
}

TEST(PanePointer, ADoubleClickSelectsAWordTheWrapSplitWhole) {
  // 20 columns: "abcdefghijklmnop" starts at column 11 of the first row and ends on the second;
  // the 45 letters after it run over three more rows.
  const std::string wrapped =
      "0123456789 abcdefghijklmnop xyz\r\n"
      "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI";
  struct Case {
    int column;
    int row;
    std::pair<SelectionPoint, SelectionPoint> selection;
    std::string text;
  };
  const Case cases[] = {
      {13, 0, {{0, 11}, {1, 7}}, "abcdefghijklmnop"},
      {3, 1, {{0, 11}, {1, 7}}, "abcdefghijklmnop"},
      {9, 1, {{1, 8}, {1, 11}}, "xyz"},
      {0, 0, {{0, 0}, {0, 10}}, "0123456789"},
      {5, 2, {{2, 0}, {4, 5}}, "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI"},
      {19, 3, {{2, 0}, {4, 5}}, "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI"},
      {2, 4, {{2, 0}, {4, 5}}, "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI"},
  };
  // The first word has nine letters in columns 11 to 19 and seven on the next row, hence the end
  // {1, 7}. The long word fills rows 2 and 3 and five columns of row 4, hence {4, 5}. The copied
  // text has no line break where the rows wrap.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    Pane pane;
    pane.fixture.feed(wrapped);
    pane.click(c.column, c.row);
    pane.context.now += 100ms;
    pane.press(c.column, c.row);
    EXPECT_EQ(selected(pane), c.selection);
    EXPECT_EQ(text_of(pane.release(c.column, c.row)), "selection " + c.text + ";");
  }

  // A row that ends in a word without a wrap does not run on into the next line's word.
  Pane apart;
  // The first line is exactly 20 characters, so it fills the row to the last column; the explicit
  // CR LF, not a wrap, starts the next row.
  apart.fixture.feed("0123456789abcdefghij\r\nklm");
  apart.click(15, 0);
  apart.context.now += 100ms;
  apart.press(15, 0);
  EXPECT_EQ(selected(apart), std::pair(SelectionPoint{0, 0}, SelectionPoint{0, 20}));

  // A Chinese word that the wrap split where its last character, moving on, left the row's last
  // column blank: a double click on either row selects the whole word.
  const std::string chinese = "\u4E2D\u6587\u5B57\u4E2D\u6587";
  for (const auto& [column, row] : {std::pair{0, 1}, std::pair{12, 0}}) {
    SCOPED_TRACE(testing::Message() << column << "," << row);
    Pane pane;
    pane.fixture.feed("0123456789 " + chinese);
    pane.click(column, row);
    pane.context.now += 100ms;
    pane.press(column, row);
    // Four of the five wide characters take columns 11 to 18. The fifth needs two columns, finds
    // one, and moves to columns 0 and 1 of the next row. The blank left in column 19 is inside the
    // selection but not in the copied text.
    EXPECT_EQ(selected(pane), std::pair(SelectionPoint{0, 11}, SelectionPoint{1, 2}));
    EXPECT_EQ(text_of(pane.release(column, row)), "selection " + chinese + ";");
  }
}

TEST(PanePointer, ATripleClickSelectsTheWholeWrappedLine) {
  // 45 characters wrap over the first three rows of the 20-column pane; "next" is a line of its own.
  const std::string wrapped = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI";
  struct Case {
    int row;
    std::pair<SelectionPoint, SelectionPoint> selection;
    std::string text;
  };
  const Case cases[] = {
      {0, {{0, 0}, {2, 65535}}, wrapped},
      {1, {{0, 0}, {2, 65535}}, wrapped},
      {2, {{0, 0}, {2, 65535}}, wrapped},
      {3, {{3, 0}, {3, 65535}}, "next"},
  };
  for (const Case& c : cases) {
    Pane pane;
    pane.fixture.feed(wrapped + "\r\nnext");
    // Three clicks 100 ms apart on one cell; column 2 has text in each of the rows tried.
    for (int i = 0; i < 3; ++i) {
      pane.click(2, c.row);
      pane.context.now += 100ms;
    }
    EXPECT_EQ(selected(pane), c.selection) << c.row;
    EXPECT_EQ(pane.state.selection_text_cache, c.text) << c.row;
  }

  // Dragging a line selection up from "next" takes in the whole wrapped line above it.
  Pane pane;
  pane.fixture.feed(wrapped + "\r\nnext");
  pane.click(1, 3);
  pane.context.now += 100ms;
  pane.click(1, 3);
  pane.context.now += 100ms;
  // The third press is held, not released, so the move below extends a selection in line mode.
  pane.press(1, 3);
  pane.move(Pane::cell(4, 1));
  // When the head goes above the anchor, the anchor moves to the end of its own line, so "next"
  // stays selected as a whole while the head goes to the start of the wrapped line.
  EXPECT_EQ(selected(pane), std::pair(SelectionPoint{3, 65535}, SelectionPoint{0, 0}));
  // A line break is copied between the two lines but not at the wraps within the first.
  EXPECT_EQ(text_of(pane.release(4, 1)), "selection " + wrapped + "\nnext;");
}

// Outside mode 2027 an emoji sequence's later code points take cells of their own (the people
// after a joiner, a flag's second half, a skin tone); a double click on any of its cells copies
// the whole sequence, as the pane shows it.
TEST(PanePointer, ADoubleClickCopiesAWholeEmojiSequence) {
  // The joiners take no cells: three people of two columns each make the six columns 2 to 7.
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  const std::string flag = "\U0001F1E9\U0001F1EA";
  const std::string toned = "\U0001F44D\U0001F3FD";
  const std::string line = "A " + family + " B " + flag + " C " + toned + " D \u00E9 E \u65E5\u672C\u8A9E F";
  struct Case {
    int column;
    std::string text;
  };
  // Columns: the family 2-7, the flag 11-12, the thumb and its tone 16-19, the Japanese word 27-32.
  const Case cases[] = {
      {2, family},
      {3, family},
      {5, family},
      {7, family},
      {11, flag},
      {12, flag},
      {16, toned},
      {19, toned},
      {21, "D"},
      {23, "\u00E9"},
      {29, "\u65E5\u672C\u8A9E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column);
    Pane pane(40, 3);
    // The line is 35 columns long, so the geometry and bounds are widened to match the 40-column
    // screen; with the default width of 200, a press on column 29 at x 395 would fall outside the
    // pane.
    pane.context.cells.columns = 40;
    pane.context.bounds.width = 400;
    pane.fixture.feed(line);
    pane.click(c.column, 0);
    pane.context.now += 100ms;
    pane.press(c.column, 0);
    EXPECT_EQ(text_of(pane.release(c.column, 0)), "selection " + c.text + ";");
  }
}

// A sequence that a soft wrap cuts is still one: a double click on its part on either row selects
// and copies it whole, and nothing of the rows beyond it; two emoji that merely meet at the wrap
// stay two.
TEST(PanePointer, ADoubleClickTakesAnEmojiSequenceWholeAcrossASoftWrap) {
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  const std::string flag = "\U0001F1E9\U0001F1EA";
  const std::string thumb = "\U0001F44D";
  const std::string toned = thumb + "\U0001F3FD";
  const std::string eighteen = "0123456789abcdefgh";
  struct Case {
    std::string line;
    int column;
    int row;
    std::pair<SelectionPoint, SelectionPoint> selection;
    std::string text;
  };
  // The 20-column rows end after "h" (column 17) or "i" (18): what follows goes on at column 18 or 19.
  const Case cases[] = {
      {eighteen + family + " x", 18, 0, {{0, 18}, {1, 4}}, family},
      {eighteen + family + " x", 19, 0, {{0, 18}, {1, 4}}, family},
      {eighteen + family + " x", 0, 1, {{0, 18}, {1, 4}}, family},
      {eighteen + family + " x", 3, 1, {{0, 18}, {1, 4}}, family},
      {eighteen + "i" + flag + " x", 19, 0, {{0, 19}, {1, 1}}, flag},
      {eighteen + "i" + flag + " x", 0, 1, {{0, 19}, {1, 1}}, flag},
      {eighteen + toned + " x", 18, 0, {{0, 18}, {1, 2}}, toned},
      {eighteen + toned + " x", 1, 1, {{0, 18}, {1, 2}}, toned},
      {eighteen + thumb + thumb, 18, 0, {{0, 18}, {0, 20}}, thumb},
      {eighteen + thumb + thumb, 0, 1, {{1, 0}, {1, 2}}, thumb},
  };
  // The family has one person in columns 18 and 19 and two in columns 0 to 3 of the next row,
  // hence the end {1, 4}. Each half of the flag is one column wide, so it needs the extra "i" to
  // be cut at the wrap, and ends at {1, 1}. The two plain thumbs lie just where the thumb and its
  // tone do, but each is selected alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " of row " << c.row << " in " << c.line);
    Pane pane;
    pane.fixture.feed(c.line);
    pane.click(c.column, c.row);
    pane.context.now += 100ms;
    pane.press(c.column, c.row);
    EXPECT_EQ(selected(pane), c.selection);
    EXPECT_EQ(text_of(pane.release(c.column, c.row)), "selection " + c.text + ";");
  }
}

TEST(PanePointer, DragExtendsTheSelectionAndCopiesItOnRelease) {
  Pane pane;
  pane.fixture.feed("hello world_1 foo");
  pane.press(0, 0);
  // The head is the boundary before the cell under the pointer: on column 5 it takes columns 0 to
  // 4, "hello".
  EXPECT_EQ(text_of(pane.move(Pane::cell(5, 0))), "redraw;");
  EXPECT_EQ(pane.state.press_state, 1);  // dragged
  EXPECT_EQ(text_of(pane.release(5, 0)), "selection hello;");
  EXPECT_EQ(pane.state.selection_text_cache, "hello");

  // A double click then a drag backwards selects whole words.
  Pane words;
  words.fixture.feed("hello world_1 foo");
  words.click(15, 0);
  words.context.now += 50ms;
  words.press(15, 0);
  words.move(Pane::cell(7, 0));
  // Both ends snap to words: the anchor goes to the end of "foo" at 17, so the word first clicked
  // stays whole, and the head to the start of "world_1" at 6.
  EXPECT_EQ(selected(words), std::pair(SelectionPoint{0, 17}, SelectionPoint{0, 6}));
  EXPECT_EQ(text_of(words.release(7, 0)), "selection world_1 foo;");
}

TEST(PanePointer, ADragPastTheRightEdgeTakesTheLastColumn) {
  // Five pixels right of the pane's edge at x 300, at the height of row 0.
  const PointerPosition past_the_edge{305, 60};
  Pane pane;
  pane.fixture.feed("abcdefghijklmnopqrst");
  pane.press(0, 0);
  pane.move(Pane::cell(19, 0));
  // On the last column the head is 19, which leaves that column out; going past the edge is what
  // brings it to 20.
  EXPECT_EQ(selected(pane), std::pair(SelectionPoint{0, 0}, SelectionPoint{0, 19}));
  pane.move(past_the_edge);
  EXPECT_EQ(selected(pane), std::pair(SelectionPoint{0, 0}, SelectionPoint{0, 20}));
  EXPECT_EQ(text_of(pane.send(pointer::Released{}, past_the_edge)), "selection abcdefghijklmnopqrst;");

  // By words, the head past the edge takes the word in the last column.
  Pane words;
  // Exactly 20 characters, so "foobar" ends in the last column.
  words.fixture.feed("hello world_1 foobar");
  words.click(2, 0);
  words.context.now += 50ms;
  words.press(2, 0);
  words.move(past_the_edge);
  EXPECT_EQ(selected(words), std::pair(SelectionPoint{0, 0}, SelectionPoint{0, 20}));
}

TEST(PanePointer, DraggingAboveThePaneClampsToTheTopRow) {
  Pane pane;
  pane.fixture.feed("one\r\ntwo\r\nthree");
  pane.press(3, 2);
  // A drag begun inside is followed outside the pane. Above it the row is held at 0, while x 160
  // still gives column 6.
  EXPECT_EQ(text_of(pane.move({160, 10})), "redraw;auto scroll;");
  EXPECT_EQ(pane.state.autoscroll_direction, 0);  // above
  EXPECT_EQ(selected(pane), std::pair(SelectionPoint{2, 3}, SelectionPoint{0, 6}));
  pane.move({160, 400});
  EXPECT_EQ(pane.state.autoscroll_direction, 1);  // below
  // Far below the pane, the row is held at the last of the five, row 4, though the text ends on
  // row 2.
  EXPECT_EQ(selected(pane), std::pair(SelectionPoint{2, 3}, SelectionPoint{4, 6}));

  // Without a press, events outside the pane are ignored.
  Pane idle;
  // The same kind of move as in the drag above gives no output here, since no press is in
  // progress.
  EXPECT_EQ(text_of(idle.move({10, 10})), "");
  EXPECT_EQ(text_of(idle.send(pointer::Pressed{}, PointerPosition{10, 10})), "");
  EXPECT_EQ(text_of(idle.send(pointer::Pressed{}, std::nullopt)), "");
}

TEST(PanePointer, ADragTellsWhenItGoesPastAnEdgeAndWhenItComesBack) {
  // The pane spans y 50 to 150; each case drags from a press on row 2 through the points given.
  struct Case {
    std::vector<float> ys;
    std::vector<const char*> outputs;  // one per move
  };
  const Case cases[] = {
      {{120, 10, 5, 100}, {"redraw;", "redraw;auto scroll;", "redraw;", "redraw;auto scroll;"}},
      {{400, 200, 10, 60}, {"redraw;auto scroll;", "redraw;", "redraw;", "redraw;auto scroll;"}},
      {{40, 120, 140}, {"redraw;auto scroll;", "redraw;auto scroll;", "redraw;"}},
  };
  // The auto scroll output marks a crossing between inside and outside, in either direction. It is
  // not repeated while the pointer stays outside, nor when it jumps from below to above, as from y
  // 200 to y 10; the side is kept in autoscroll_direction.
  for (const Case& c : cases) {
    Pane pane;
    pane.fixture.feed("one\r\ntwo\r\nthree");
    pane.press(3, 2);
    for (std::size_t i = 0; i < c.ys.size(); ++i)
      EXPECT_EQ(text_of(pane.move({160, c.ys[i]})), c.outputs[i]) << "move " << i << " to y " << c.ys[i];
  }

  // A drag the program is told of scrolls nothing of the pane's.
  Pane tracked;
  // Mode 1002 reports presses and drags, so this drag belongs to the program.
  tracked.fixture.feed("\x1b[?1002h");
  tracked.press(3, 2);
  EXPECT_EQ(text_of(tracked.move({160, 10})).find("auto scroll"), std::string::npos);
}

TEST(PanePointer, MouseReportsFollowTheTrackingMode) {
  struct Case {
    const char* modes;
    const char* press;
    const char* drag;
    // Listed before the release but sent after it, so it needs its own cell, column 6.
    const char* hover;  // motion with no button after the release
    const char* release;
  };
  // The drag is the program's alone: it draws no selection of the pane's own.
  const Case cases[] = {
      {"\x1b[?1000;1006h", "focus;report \"\\x1B[<0;3;2M\";redraw;", "", "",
       "report \"\\x1B[<0;5;2m\";redraw;"},
      {"\x1b[?1002;1006h", "focus;report \"\\x1B[<0;3;2M\";redraw;", "report \"\\x1B[<32;5;2M\";", "",
       "report \"\\x1B[<0;5;2m\";redraw;"},
      {"\x1b[?1003;1006h", "focus;report \"\\x1B[<0;3;2M\";redraw;", "report \"\\x1B[<32;5;2M\";",
       "report \"\\x1B[<35;7;2M\";", "report \"\\x1B[<0;5;2m\";redraw;"},
  };
  // Mode 1000 reports presses and releases, 1002 adds motion with a button held, and 1003 adds
  // motion without one. Cells count from one: column 2, row 1 is 3;2. Motion adds 32 to the button
  // code, giving 32 for a left drag and 35 for no button, and a final "m" in place of "M" marks a
  // release.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.modes)));
    Pane pane;
    pane.fixture.feed(c.modes);
    EXPECT_EQ(text_of(pane.press(2, 1)), c.press);
    EXPECT_TRUE(pane.state.report_button_held);
    EXPECT_EQ(text_of(pane.move(Pane::cell(4, 1))), c.drag);
    EXPECT_EQ(text_of(pane.release(4, 1)), c.release);
    EXPECT_EQ(text_of(pane.move(Pane::cell(6, 1))), c.hover);
  }
}

TEST(PanePointer, ADragOrDoubleClickInATrackingProgramSelectsNothingOfThePanes) {
  for (const char* modes : {"\x1b[?1000h", "\x1b[?1002;1006h", "\x1b[?1003;1006h"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(modes)));
    Pane pane;
    pane.fixture.feed(modes);
    pane.fixture.feed("hello world_1 foo\r\nsecond line");
    pane.press(1, 0);
    pane.move(Pane::cell(8, 0));
    pane.move(Pane::cell(4, 1));
    EXPECT_EQ(selected(pane), std::nullopt);
    // The encoding of the reports differs between these modes, so the test looks for the absence
    // of a selection instead of comparing the whole output.
    const std::string released = text_of(pane.release(4, 1));
    EXPECT_EQ(released.find("selection"), std::string::npos) << released;

    // A double click is the program's too.
    pane.context.now += 1s;
    pane.click(8, 0);
    pane.context.now += 100ms;
    pane.press(8, 0);
    EXPECT_EQ(selected(pane), std::nullopt);
    const std::string doubled = text_of(pane.release(8, 0));
    EXPECT_EQ(doubled.find("selection"), std::string::npos) << doubled;
    EXPECT_EQ(pane.state.selection_text_cache, std::nullopt);
  }
}

TEST(PanePointer, ShiftSelectsInATrackingProgramWithoutReports) {
  Pane pane;
  pane.fixture.feed("\x1b[?1003;1006hhello world");
  pane.context.modifiers.shift = true;
  // Shift keeps the press for the pane even in mode 1003, which would otherwise report every event
  // here.
  EXPECT_EQ(text_of(pane.press(0, 0)), "focus;redraw;");
  EXPECT_EQ(text_of(pane.move(Pane::cell(5, 0))), "redraw;");
  EXPECT_EQ(text_of(pane.release(5, 0)), "selection hello;");
}

TEST(PanePointer, FocusLossReleasesAReportedPress) {
  Pane pane;
  pane.fixture.feed("\x1b[?1002;1006h");
  pane.press(2, 1);
  pane.move(Pane::cell(4, 3));
  // Once focus is gone the program would wait for a release that may never arrive, so one is made
  // up at the last cell of the drag, {3, 4}, written as 5;4.
  const auto report = pane_focus_lost(pane.state, pane.interaction, *pane.fixture.shared);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->bytes, "\x1b[<0;5;4m");
  EXPECT_FALSE(pane.state.report_button_held);
  EXPECT_EQ(pane.state.press_state, pane_state::kNoPress);
  // The first call cleared the held button, so a second one has nothing left to release.
  EXPECT_FALSE(pane_focus_lost(pane.state, pane.interaction, *pane.fixture.shared));
}

TEST(PanePointer, RightClickDuringADragCopiesThenOpensTheMenu) {
  Pane pane;
  pane.fixture.feed("hello world");
  pane.press(0, 0);
  pane.move(Pane::cell(5, 0));
  // The right press ends the drag, so the selection is copied before the menu opens. 175,80 is the
  // pointer's place in the window, not in the pane.
  EXPECT_EQ(text_of(pane.press(7, 1, PointerButton::Right)), "focus;selection hello;menu 175,80;");
  // Without a press in progress the menu opens alone; the right button is never reported.
  pane.fixture.feed("\x1b[?1000h");
  EXPECT_EQ(text_of(pane.press(7, 1, PointerButton::Right)), "focus;menu 175,80;");
}

TEST(PanePointer, MiddleClickPastesWithoutTouchingSelectionOrProgram) {
  // A tracking program gets no middle-button report either: the click is always a paste.
  for (const char* modes : {"", "\x1b[?1000;1006h"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(modes)));
    Pane pane;
    pane.fixture.feed(modes);
    pane.fixture.feed("hello world");
    // Selected as a user selects in a tracking program: with Shift held.
    pane.context.modifiers.shift = true;
    pane.press(0, 0);
    pane.move(Pane::cell(5, 0));
    pane.release(5, 0);
    pane.context.modifiers.shift = false;
    // The output has no focus either, unlike a left or right press.
    EXPECT_EQ(text_of(pane.press(8, 1, PointerButton::Middle)), "paste primary;");
    EXPECT_EQ(text_of(pane.send(pointer::Released{PointerButton::Middle}, Pane::cell(8, 1))), "");
    // Both the selection and its cached text must outlast the middle click.
    EXPECT_EQ(pane.state.selection_text_cache, "hello");
    EXPECT_EQ(selected(pane), std::pair(SelectionPoint{0, 0}, SelectionPoint{0, 5}));
  }
  // Outside the pane the click is not the pane's.
  Pane outside;
  EXPECT_EQ(text_of(outside.send(pointer::Pressed{PointerButton::Middle}, PointerPosition{10, 10})), "");
}

// The URL fills columns 0 to 18 and a space column 19, so the "x" wraps to the second row. The
// context makes links of URLs but not of paths.
struct LinkPane : Pane {
  LinkPane() {
    fixture.feed("https://example.com x");
    context.link_context = pathlink::UrlsOnlyContext{};
  }
};

TEST(PanePointer, LinksOpenOnAPlainClickOrACtrlPress) {
  LinkPane click;
  // The press opens nothing yet, as it may still become a drag; the release on the same cell opens
  // the link.
  EXPECT_EQ(text_of(click.press(3, 0)), "focus;redraw;");
  EXPECT_EQ(text_of(click.release(3, 0)), "redraw;open 135,60;");

  LinkPane drag;
  drag.press(0, 0);
  drag.move(Pane::cell(5, 0));
  // A drag that starts on a link copies text and does not open it.
  EXPECT_EQ(text_of(drag.release(5, 0)), "selection https;");

  LinkPane ctrl;
  ctrl.context.modifiers.ctrl = true;
  // With Ctrl the link opens on the press itself, without waiting for the release.
  EXPECT_EQ(text_of(ctrl.press(3, 0)), "focus;open 135,60;");
  ctrl.context.modifiers.shift = true;
  EXPECT_EQ(text_of(ctrl.press(3, 0)), "focus;open with shift 135,60;");

  LinkPane shift;
  shift.context.modifiers.shift = true;
  shift.press(3, 0);
  // Shift alone is for selecting, so the click on the link does not open it.
  EXPECT_EQ(text_of(shift.release(3, 0)), "redraw;");

  LinkPane off_link;
  off_link.press(20 - 1, 0);
  EXPECT_EQ(text_of(off_link.release(19, 0)), "redraw;");
}

TEST(PanePointer, ThePointerIsOverALinkOnlyOnItsCells) {
  LinkPane pane;
  const struct Case {
    std::optional<PointerPosition> at;
    bool over;
  } cases[] = {{Pane::cell(0, 0), true},   {Pane::cell(18, 0), true}, {Pane::cell(19, 0), false},
               {Pane::cell(20, 0), false}, {Pane::cell(3, 1), false}, {PointerPosition{50, 60}, false},
               {std::nullopt, false}};
  // Column 18 is the URL's last cell and 19 the blank after it. Column 20 lies past the right edge
  // and x 50 left of the pane.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at ? std::to_string(c.at->x) + "," + std::to_string(c.at->y) : "no position");
    EXPECT_EQ(pointer_over_link(pane.state, pane.context, c.at), c.over);
  }
  Pane no_links;
  no_links.fixture.feed("https://example.com x");
  // The same text on the screen, but without a link context there are no links to find.
  EXPECT_FALSE(pointer_over_link(no_links.state, no_links.context, Pane::cell(3, 0)));
}

TEST(PanePointer, PressedLinkTakesADirectoryCandidate) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "pressed-link-dir";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "notes.txt";
  { std::ofstream(file) << "x"; }
  const std::filesystem::path symlink = folder / "alias";
  // The temporary folder may still hold the link from an earlier run, and creating it again would
  // throw.
  std::filesystem::remove(symlink);
  std::filesystem::create_directory_symlink(folder, symlink);

  const pathlink::LinkTarget file_target = pathlink::LocalPath{file, true};
  const pathlink::LinkTarget folder_target = pathlink::LocalPath{folder, true};
  const pathlink::LinkTarget symlink_target = pathlink::LocalPath{symlink, true};

  // With directory_only set, a file does not qualify, and neither does a symbolic link, though
  // this one leads to a folder. The first real folder among the candidates becomes the target.
  auto found = check_pressed_link({file_target, {symlink_target, folder_target}, true});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->target, folder_target);
  // The flag is cleared in the result, since the target is now known to be a folder.
  EXPECT_FALSE(found->directory_only);

  EXPECT_FALSE(check_pressed_link({file_target, {file_target, symlink_target}, true}));
  EXPECT_TRUE(check_pressed_link({folder_target, {}, true}));
  // Without directory_only the target is returned as it is, even though it is a file.
  EXPECT_EQ(check_pressed_link({file_target, {file_target}, false})->target, file_target);
}

TEST(PanePointer, WheelScrollsTheHistoryByWholeLines) {
  struct Case {
    float delta;
    bool pixels;
    std::uint32_t offset;
  };
  const Case cases[] = {{2.5f, false, 6},  {0.9f, false, 0}, {50.0f, false, 16},
                        {-1.0f, false, 0}, {50.0f, true, 3}, {9.0f, true, 0}};
  // Notches are cut to whole ones and then count three lines each: 2.5 gives 2 x 3 = 6 and 0.9
  // gives none. Pixels are divided by the 20-pixel row and rounded: 50 is 2.5 rows and moves 3,
  // while 9 moves none. The offset stays between 0 and the 16 history lines, and a redraw comes
  // back even when it did not change.
  for (const Case& c : cases) {
    Pane pane;
    for (int i = 0; i < 20; ++i) pane.fixture.feed("line\r\n");  // 16 lines of history
    pane.state.scroll_offset = 0;
    EXPECT_EQ(text_of(pane.wheel(c.delta, c.pixels)), "redraw;");
    EXPECT_EQ(pane.state.scroll_offset, c.offset) << c.delta;
  }
  Pane back;
  for (int i = 0; i < 20; ++i) back.fixture.feed("line\r\n");
  back.state.scroll_offset = 10;
  back.wheel(-1.0f);
  EXPECT_EQ(back.state.scroll_offset, 7u);
  // Nine notches would go back 27 lines from offset 7; the offset stops at 0, the live screen.
  back.wheel(-9.0f);
  EXPECT_EQ(back.state.scroll_offset, 0u);
}

TEST(PanePointer, WheelOnTheAlternateScreenAndWithCtrl) {
  Pane pane;
  // Mode 1049 switches to the alternate screen, where the wheel sends arrow keys.
  pane.fixture.feed("\x1b[?1049h");
  // An arrow per line a notch scrolls (three here), as the history would move.
  EXPECT_EQ(text_of(pane.wheel(1)), "report \"\\x1B[A\\x1B[A\\x1B[A\";");
  EXPECT_EQ(text_of(pane.wheel(-1)), "report \"\\x1B[B\\x1B[B\\x1B[B\";");
  EXPECT_EQ(text_of(pane.wheel(40, true)), "report \"\\x1B[A\\x1B[A\";");  // two rows of pixels
  pane.context.wheel_lines = 1;
  // With application cursor keys on, arrows begin with ESC O instead of ESC [.
  pane.fixture.feed("\x1b[?1h");
  EXPECT_EQ(text_of(pane.wheel(1)), "report \"\\x1BOA\";");
  pane.context.wheel_lines = 100;
  const auto huge = pane.send(pointer::Wheel{500, false}, Pane::cell(3, 2));
  ASSERT_EQ(huge.size(), 1u);
  // Each arrow is three bytes, so 300 bytes are 100 arrows, where 500 notches of 100 lines would
  // ask for 50000.
  EXPECT_EQ(std::get<pane_output::MouseReport>(huge[0]).bytes.size(), 300u) << "at most 100 arrows";
  pane.context.wheel_lines = 3;
  pane.context.modifiers.shift = true;
  EXPECT_EQ(text_of(pane.wheel(1)), "redraw;");  // Shift scrolls the pane
  pane.context.modifiers.shift = false;
  // Once the program tracks the mouse, the wheel goes to it as a button report, 64 for up, in
  // place of arrows.
  pane.fixture.feed("\x1b[?1000;1006h");
  EXPECT_EQ(text_of(pane.wheel(1)), "report \"\\x1B[<64;4;3M\";");  // one report, whatever the count
  // Turning off mode 1007 stops the arrows, and with tracking off as well the wheel falls back to
  // the pane.
  pane.fixture.feed("\x1b[?1007l\x1b[?1000l");
  EXPECT_EQ(text_of(pane.wheel(1)), "redraw;");

  pane.context.modifiers.ctrl = true;
  // Zoom steps are rounded, not cut: 2.5 notches give 3, and 50 pixels, or 2.5 rows, also give 3.
  // A turn that rounds to 0 gives no output at all.
  EXPECT_EQ(text_of(pane.wheel(2.5f)), "zoom 3;");
  EXPECT_EQ(text_of(pane.wheel(-50, true)), "zoom -3;");
  EXPECT_EQ(text_of(pane.wheel(0.4f)), "");
}

TEST(PanePointer, GeometryFromTheFittedGrid) {
  // A 40 x 10 screen fitted into the 200 x 100 pane: cells of 5 x 10 pixels.
  Pane pane(40, 10);
  pane.context.cells = cell_geometry_of(pane_state::fitted_grid(true, 200, 100, 10, 20, 40, 10), true);
  EXPECT_EQ(pane.context.cells.columns, 40);
  pane.send(pointer::Pressed{}, PointerPosition{101, 51});
  // 152 pixels across at 5 a cell is column 30, and 62 down at 10 a cell is row 6; unfitted cells
  // of 10 x 20 would give column 15 and row 3.
  pane.move({100.0f + 5 * 30 + 2, 50.0f + 10 * 6 + 2});
  EXPECT_EQ(selected(pane), std::pair(SelectionPoint{0, 0}, SelectionPoint{6, 30}));
}

TEST(PanePointer, WheelSettingAndFittedRows) {
  // Zero and the largest 32-bit value both give the default of three lines; other values are kept
  // up to a limit of 100.
  EXPECT_EQ(wheel_lines_from_setting(0), 3u);
  EXPECT_EQ(wheel_lines_from_setting(0xFFFFFFFFu), 3u);
  EXPECT_EQ(wheel_lines_from_setting(7), 7u);
  EXPECT_EQ(wheel_lines_from_setting(1000), 100u);

  // A screen fitted to the pane hides rows above the grid that the pointer then counts in.
  Pane pane;
  pane.fixture.feed("a\r\nb\r\nc\r\nd\r\ne");
  // Two rows of 40 pixels show the last two of the five screen rows, with three hidden above.
  // press still places the pointer by rows of 20 pixels, so its row 1 would fall in the first
  // fitted row as well.
  pane.context.cells = CellGeometry{10, 40, 20, 2, 3, true};
  pane.press(0, 0);  // pixel row 10: fitted row 0, screen row 3
  EXPECT_EQ(pane.state.selection_anchor.line, 3u);
}

}  // namespace
}  // namespace velbrin::pane_pointer
