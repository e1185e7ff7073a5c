/*
 * Feeds terminal output, escape sequences included, to a small screen, builds the frame's quads
 * from it and checks their kind, place, size, colour and order. A `Frame` ties together the theme,
 * the screen, a glyph lookup that records its calls and the quads of the latest build. A test
 * usually takes `input()`, sets what it needs, such as a cursor or a selection, calls `build` and
 * reads the result through `of_kind`. Expected pixels come from the 10 by 20 cell plus the fixed
 * offset the lookup gives. The decoration band test needs no screen and calls its function
 * directly.
 */
#include "cell_frame/cell_instances.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cell_frame/decorations.h"
#include "screen_fixture.h"
#include "theme/builtin_themes.h"

namespace velbrin::cell_frame {
namespace {

using cell::FLAG_CURSOR_BAR;
using cell::FLAG_CURSOR_UNDER;
using cell::FLAG_PREEDIT;
using testing_screen::ScreenFixture;
using theme::ThemeSlot;

// Width and height differ, so a result with its axes swapped fails. Column 2 starts at x = 20, row
// 2 at y = 40.
constexpr std::uint32_t kCellWidth = 10;
constexpr std::uint32_t kCellHeight = 20;

// Puts a theme colour in the form quads carry, so that the tests can compare the two with ==.
Rgba color_of(const theme::ThemeTokens& theme, ThemeSlot slot) {
  const auto& c = theme.color(slot);
  return {c.r, c.g, c.b, c.a};
}

// One request to the glyph lookup, kept as it was made. `style` holds more than bold and italic:
// line_size_of_style also reads the row's line size from it.
struct LookupCall {
  char32_t ch;
  std::uint8_t cells;
  std::uint8_t style;
};

// A lookup that places every glyph at a fixed offset and records what it was asked.
struct RecordingLookup {
  // Calls pile up over several builds; a test that wants those of its second build alone clears
  // the list first.
  std::vector<LookupCall> calls;
  GlyphLookup function() {
    // The function captures `this`, so it may be used only while this recorder is alive and has
    // not moved.
    return [this](char32_t ch, std::uint8_t cells, std::uint8_t style) -> std::optional<GlyphPlacement> {
      // Recorded before the missing character is turned away, so a lookup that finds nothing still
      // counts as a call.
      calls.push_back({ch, cells, style});
      if (ch == U'?') return std::nullopt;  // a character no face has
      // The atlas position doubles as a label: x is the character's low byte and y the cell count,
      // so U+4E2D over two cells gives {0x2D, 2}. The image is 6 by 12 and sits 1 right of and 2
      // above the cell's corner.
      return GlyphPlacement{static_cast<std::uint16_t>(ch & 0xFF), cells, 6, 12, 1, -2};
    };
  }
};

// Each build replaces `quads`, so the tests can build the same screen again with changed input.
struct Frame {
  theme::ThemeTokens theme = theme::builtin_theme(theme::BuiltinTheme::dark_plus);
  ScreenFixture fixture;
  RecordingLookup lookup;
  std::vector<Quad> quads;

  Frame(std::uint16_t columns, std::uint16_t rows, std::string_view output) : fixture(columns, rows) {
    fixture.feed(output);
  }
  // Everything not named here keeps its default, which draws nothing on a blank screen, so a test
  // sets just the fields it is about.
  CellFrameInput input() {
    return {.screen = fixture.screen(), .theme = theme, .cell_width = kCellWidth, .cell_height = kCellHeight};
  }
  // The copies keep the order of the build, so an index into the result follows the order of the
  // cells or layers. The kind is the second element of flags_kind, the flags are the first.
  std::vector<Quad> of_kind(cell::ShadingType kind) const {
    std::vector<Quad> matching;
    std::copy_if(quads.begin(), quads.end(), std::back_inserter(matching),
                 [kind](const Quad& quad) { return quad.flags_kind[1] == kind; });
    return matching;
  }
  // Passes no cluster lookup; the tests that need one call build_cell_instances themselves.
  void build(const CellFrameInput& in) { quads = build_cell_instances(in, lookup.function()); }
};

// Blank cells on the default background must cost neither a quad nor a lookup.
TEST(CellInstances, BlankScreenWithoutCursorIsEmpty) {
  Frame frame(20, 5, "");
  frame.build(frame.input());
  EXPECT_TRUE(frame.quads.empty());
  EXPECT_TRUE(frame.lookup.calls.empty());
}

TEST(CellInstances, BackgroundRunsGlyphsAndOrder) {
  struct Case {
    const char* name;
    const char* output;
    std::size_t backgrounds;
    // Checked only when a background is expected; the case without one leaves it at 0.
    std::uint32_t first_width;  // of the first background quad, in pixels
    std::size_t glyphs;
  };
  // Neighbouring cells of one background colour share a quad. In the second case a and b are red
  // and c is green, so the first quad is 2 × 10 = 20 pixels wide and a second one follows. The
  // wide character gives the same 20 pixels from a single glyph.
  const Case cases[] = {
      {"one run of three cells", "\x1b[41mabc", 1, 3 * kCellWidth, 3},
      {"colour change splits the run", "\x1b[41mab\x1b[42mc", 2, 2 * kCellWidth, 3},
      {"default background draws nothing", "abc", 0, 0, 3},
      {"spaces take no lookup", "\x1b[41ma b", 1, 3 * kCellWidth, 2},
      {"wide character covers two columns", "\x1b[41m\u4E2D", 1, 2 * kCellWidth, 1},
      {"a character no face has keeps its background", "\x1b[44m?", 1, kCellWidth, 0},
  };
  for (const Case& c : cases) {
    Frame frame(20, 3, c.output);
    frame.build(frame.input());
    const auto backgrounds = frame.of_kind(cell::SHADING_BACKGROUND);
    // Stops the test on a wrong count, because the next check indexes the first element.
    ASSERT_EQ(backgrounds.size(), c.backgrounds) << c.name;
    if (c.backgrounds > 0) {
      EXPECT_EQ(backgrounds[0].size[0], c.first_width) << c.name;
    }
    EXPECT_EQ(frame.of_kind(cell::SHADING_GLYPH).size(), c.glyphs) << c.name;
    // A background placed after a glyph could paint over it. The check also holds for a frame with
    // no backgrounds at all.
    EXPECT_TRUE(
        std::is_partitioned(frame.quads.begin(), frame.quads.end(),
                            [](const Quad& q) { return q.flags_kind[1] == cell::SHADING_BACKGROUND; }))
        << c.name << ": backgrounds come first";
  }
}

TEST(CellInstances, GlyphPlacementStyleAndWideLookup) {
  // The line break puts the text on row 1, so that the vertical position is tested too: B is in
  // column 0 and the wide character in columns 1 and 2.
  Frame frame(20, 3, "\r\n\x1b[1;3mB\x1b[0m\u4E2D");
  frame.build(frame.input());
  ASSERT_EQ(frame.lookup.calls.size(), 2u);
  // Bold and italic are separate bits that add up to 3; on a single-size row nothing else is set.
  EXPECT_EQ(frame.lookup.calls[0].style, 3) << "bold and italic";
  EXPECT_EQ(frame.lookup.calls[1].cells, 2) << "the wide character's right half is never visited";
  const Quad glyph = frame.of_kind(cell::SHADING_GLYPH)[1];
  // Column 1 × 10 plus the offset 1 is x = 11; row 1 × 20 minus 2 is y = 18.
  EXPECT_EQ(glyph.position, (std::array<std::int32_t, 2>{1 * 10 + 1, 20 - 2}));
  EXPECT_EQ(glyph.size, (std::array<std::uint32_t, 2>{6, 12}));
  // The lookup's atlas position must arrive unchanged: 0x2D from the character and 2 from its cell
  // count.
  EXPECT_EQ(glyph.texcoord, (std::array<std::uint32_t, 2>{0x2D, 2}));
  EXPECT_EQ(glyph.color, color_of(frame.theme, ThemeSlot::text_primary));
}

// Text too close in colour to the default background is drawn in the primary text colour. The
// cases mark the limits of that rule: a background the application set, inverse video and shapes
// that touch the next cell are all left as they are.
TEST(CellInstances, ForegroundRules) {
  struct Case {
    const char* name;
    const char* output;
    bool expect_text_primary;
  };
  // dark_plus's background is #1E1E1E: an RGB foreground of #1F1F1F has almost no contrast.
  const Case cases[] = {
      {"low contrast on the default background", "\x1b[38;2;31;31;31mx", true},
      {"low contrast on an explicit background", "\x1b[38;2;31;31;31;48;2;30;30;30mx", false},
      {"low contrast with inverse", "\x1b[7;38;2;31;31;31mx", false},
      {"good contrast", "\x1b[38;2;255;0;0mx", false},
      // Shapes that join the next cell's background keep their own colour.
      {"a low-contrast Powerline separator", "\x1b[38;2;31;31;31m\ue0b4", false},
      {"a low-contrast block element", "\x1b[38;2;31;31;31m\u2588", false},
      {"a low-contrast character just past the separators", "\x1b[38;2;31;31;31m\ue0d5", true},
  };
  for (const Case& c : cases) {
    Frame frame(10, 2, c.output);
    frame.build(frame.input());
    const auto glyphs = frame.of_kind(cell::SHADING_GLYPH);
    ASSERT_EQ(glyphs.size(), 1u) << c.name;
    // Compares two truth values, so a false case demands a colour other than the primary one
    // without naming it.
    EXPECT_EQ(glyphs[0].color == color_of(frame.theme, ThemeSlot::text_primary), c.expect_text_primary)
        << c.name;
  }
  // SGR 2 makes text faint by mixing 55 % of its colour with 45 % of the background. White has 1.0
  // in the first channel, hence 0.55 + 0.45 × the background's. The mixing is done in the colour
  // itself, so alpha stays 1.
  Frame faint(10, 2, "\x1b[2;38;2;255;255;255mx");
  faint.build(faint.input());
  const Rgba bg = color_of(faint.theme, ThemeSlot::bg_base);
  EXPECT_FLOAT_EQ(faint.quads[0].color[0], 0.55f + 0.45f * bg[0]);
  EXPECT_FLOAT_EQ(faint.quads[0].color[3], 1.0f);
}

TEST(CellInstances, SelectionAndFindHighlights) {
  // Twenty characters in ten columns fill two rows: the digits are row 0 and the letters row 1.
  Frame frame(10, 3, "0123456789abcdefghij");
  using pane_state::SelectionShape;
  // Anchor and head are the same cell, row 0 column 3. A linear selection stops before its head
  // and so holds nothing, while a rectangle includes the head's column and holds one cell.
  pane_state::PaneSelection empty{SelectionShape::linear, pane_state::SelectionMode::cell, {0, 3}, {0, 3}};
  CellFrameInput in = frame.input();
  in.selection = &empty;
  frame.build(in);
  EXPECT_TRUE(frame.of_kind(cell::SHADING_BACKGROUND).empty()) << "a linear selection of no cells";
  pane_state::PaneSelection box = empty;
  box.shape = SelectionShape::rectangular;
  in.selection = &box;
  frame.build(in);
  ASSERT_EQ(frame.of_kind(cell::SHADING_BACKGROUND).size(), 1u) << "a rectangle of one cell";
  EXPECT_EQ(frame.of_kind(cell::SHADING_BACKGROUND)[0].color, color_of(frame.theme, ThemeSlot::selection));
  // Row 0 starts with the digits, so glyph 3 is the character in the selected column 3.
  EXPECT_EQ(frame.of_kind(cell::SHADING_GLYPH)[3].color, color_of(frame.theme, ThemeSlot::text_on_selection));

  pane_state::FindState find;
  // Each entry is start row and column, end row and column, and an id; the end column is not
  // included. The first two share id 4 as one match that wraps, over columns 8 and 9 of row 0 and
  // 0 and 1 of row 1. The third is a single cell with id 5.
  find.matches = {{0, 8, 0, 10, 4}, {1, 0, 1, 2, 4}, {1, 5, 1, 6, 5}};
  CellFrameInput searched = frame.input();
  searched.find = &find;
  searched.has_current_match = true;
  searched.current_match_id = 4;
  frame.build(searched);
  const auto backgrounds = frame.of_kind(cell::SHADING_BACKGROUND);
  // Three quads, since a match that wraps needs one on each row.
  ASSERT_EQ(backgrounds.size(), 3u);
  EXPECT_EQ(backgrounds[0].color, color_of(frame.theme, ThemeSlot::search_match_current));
  EXPECT_EQ(backgrounds[1].color, color_of(frame.theme, ThemeSlot::search_match_current))
      << "the wrapped part";
  EXPECT_EQ(backgrounds[2].color, color_of(frame.theme, ThemeSlot::search_match));
}

TEST(CellInstances, CursorShapesAndWhenItIsHidden) {
  struct Case {
    const char* name;
    const char* output;
    CursorStyleChoice style;
    std::uint32_t scroll_offset;
    cell::ShadingType kind;  // SHADING_GLYPH here means "no cursor"
    std::uint32_t flags;
  };
  // CSI 4 q asks for an underline and CSI 2 q for a block; with neither, this screen's cursor is a
  // bar. A block comes out as a background quad without flags, the other shapes as cursor quads.
  // In the last case three line feeds on three rows push one row into the scrollback, so there is
  // a row to scroll back to.
  const Case cases[] = {
      {"application bar", "ab", CursorStyleChoice::follow_application, 0, cell::SHADING_CURSOR,
       FLAG_CURSOR_BAR},
      {"underline", "\x1b[4 qab", CursorStyleChoice::follow_application, 0, cell::SHADING_CURSOR,
       FLAG_CURSOR_UNDER},
      {"bar forced over a block", "\x1b[2 qab", CursorStyleChoice::bar, 0, cell::SHADING_CURSOR,
       FLAG_CURSOR_BAR},
      {"block", "\x1b[2 qab", CursorStyleChoice::follow_application, 0, cell::SHADING_BACKGROUND, 0},
      {"no cursor", "ab", CursorStyleChoice::none, 0, cell::SHADING_GLYPH, 0},
      {"application hid it", "\x1b[?25lab", CursorStyleChoice::follow_application, 0, cell::SHADING_GLYPH, 0},
      {"synchronized output", "\x1b[?2026hab", CursorStyleChoice::follow_application, 0, cell::SHADING_GLYPH,
       0},
      {"scrolled back", "ab\r\n\r\n\r\n", CursorStyleChoice::follow_application, 1, cell::SHADING_GLYPH, 0},
  };
  for (const Case& c : cases) {
    Frame frame(10, 3, c.output);
    CellFrameInput in = frame.input();
    in.cursor_shown = true;
    // Taken from the screen after the output was fed: two letters leave the cursor in column 2 of
    // row 0, which is the x = 20 expected below.
    in.cursor_row = frame.fixture.screen().active_grid().row;
    in.cursor_column = frame.fixture.screen().active_grid().col;
    in.cursor_style = c.style;
    in.scroll_offset = c.scroll_offset;
    frame.build(in);
    const Rgba accent = color_of(frame.theme, ThemeSlot::accent);
    // Found by colour because the kind differs by shape; the text in these frames has default
    // colours.
    const auto cursor = std::find_if(frame.quads.begin(), frame.quads.end(),
                                     [&](const Quad& quad) { return quad.color == accent; });
    if (c.kind == cell::SHADING_GLYPH) {
      EXPECT_EQ(cursor, frame.quads.end()) << c.name;
      // With no cursor the iterator is the end and must not be read.
      continue;
    }
    ASSERT_NE(cursor, frame.quads.end()) << c.name;
    EXPECT_EQ(cursor->flags_kind, (std::array<std::uint32_t, 2>{c.flags, c.kind})) << c.name;
    EXPECT_EQ(cursor->position, (std::array<std::int32_t, 2>{20, 0})) << c.name;
  }
  // CSI D steps back one column, so the block stands on b rather than on the blank after it.
  Frame block(10, 3, "\x1b[2 qab\x1b[D");
  CellFrameInput in = block.input();
  in.cursor_shown = true;
  in.cursor_column = 1;
  block.build(in);
  const auto glyphs = block.of_kind(cell::SHADING_GLYPH);
  // Two characters but three glyphs: the one under the block is drawn once more, last, in the
  // background colour so it can be read on the accent.
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs.back().color, color_of(block.theme, ThemeSlot::bg_base))
      << "the glyph under a block cursor";
}

TEST(CellInstances, PreeditIsCutAtTheLastColumnAndHidesTheCursor) {
  Frame frame(6, 2, "");
  // The caret is a byte offset into UTF-8 text. Each of the two wide characters takes three bytes,
  // so 6 lies just after them, which is column 1 + 2 + 2 = 5.
  pane_state::ImePreedit preedit{.text = "\u4E2D\u6587ab", .caret = 6, .anchor_row = 1, .anchor_column = 1};
  CellFrameInput in = frame.input();
  in.preedit = &preedit;
  // Set so that the single caret quad found below proves the terminal cursor gave way to the
  // preedit.
  in.cursor_shown = true;
  frame.build(in);
  // 中 at 1-2, 文 at 3-4, a at 5; b would pass the sixth column.
  const auto underlines = frame.of_kind(cell::SHADING_UNDERLINE);
  // One underline per character, not per cell: two wide ones and the a.
  ASSERT_EQ(underlines.size(), 3u);
  EXPECT_EQ(underlines[2].position, (std::array<std::int32_t, 2>{50, 20}));
  EXPECT_EQ(underlines[2].flags_kind[0], FLAG_PREEDIT);
  const auto carets = frame.of_kind(cell::SHADING_CURSOR);
  ASSERT_EQ(carets.size(), 1u) << "the caret, not the terminal cursor";
  EXPECT_EQ(carets[0].flags_kind[0], FLAG_PREEDIT | FLAG_CURSOR_BAR);
  EXPECT_EQ(carets[0].position[0], 50) << "after the two wide characters";

  // `in` points at `preedit`, so this change reaches the next build without setting the input
  // again. The end of the text is byte 8, beyond the last column.
  preedit.caret = preedit.text.size();
  frame.build(in);
  EXPECT_TRUE(frame.of_kind(cell::SHADING_CURSOR).empty()) << "a caret at the column count is not drawn";
  in.scroll_offset = 0;
  // The grid has rows 0 and 1, so row 2 is the first one outside it.
  preedit.anchor_row = 2;
  frame.build(in);
  EXPECT_TRUE(frame.of_kind(cell::SHADING_UNDERLINE).empty()) << "anchor below the rows";
}

TEST(CellInstances, LinkUnderlinesAndHiddenRows) {
  Frame frame(10, 3, "\x1b[41mx");
  // Each span is a row, a start column and an end column that is not included. The first is cut
  // from 40 to the grid's 10 columns, the second names a row past the last one, 2, and the third
  // is empty.
  const LinkSpan links[] = {{1, 2, 40}, {3, 0, 2}, {0, 5, 5}};
  CellFrameInput in = frame.input();
  in.link_spans = links;
  in.rows_hidden_above = 2;
  frame.build(in);
  const auto underlines = frame.of_kind(cell::SHADING_LINK_UNDERLINE);
  ASSERT_EQ(underlines.size(), 1u) << "clipped to the columns; rows past the grid and empty spans dropped";
  // Columns 2 to 9 are 8 cells, so 80 pixels.
  EXPECT_EQ(underlines[0].size[0], 8 * kCellWidth);
  // Two hidden rows move everything up by 2 × 20 = 40 pixels, which takes row 1 from 20 to −20.
  EXPECT_EQ(underlines[0].position[1], 20 - 40);
  EXPECT_EQ(frame.quads.front().position[1], -40) << "every quad moves up by the hidden rows";
}

TEST(DecorationBands, EachDecorationHasItsRowsInTheCell) {
  using vt::UnderlineStyle;
  struct Case {
    const char* name;
    vt::CellAttrs attrs;
    std::uint32_t cell_height;
    // In order: underline, strikethrough, overline. A band is its top row in the cell, its height
    // and its pattern, and a decoration that is off leaves its place empty.
    std::array<std::optional<DecorationBand>, 3> bands;
  };
  // In a cell 20 high a single line is the one pixel row at 18, and the solid underline cases
  // share this band.
  const DecorationBand single{18, 1, cell::DECORATION_SOLID};
  // The single nullopt of the first case fills one place and the other two start out empty by
  // themselves. Thickness follows the cell: at height 40 a line is 2 thick, so the double
  // underline takes 6 rows from 32 and the strike starts at the middle, 20. At height 2 the curly
  // band, 3 rows in a cell of 20, shrinks to the 2 rows there are.
  const Case cases[] = {
      {"no decoration", vt::attrs::BOLD, 20, std::nullopt},
      {"single", vt::with_underline(0, UnderlineStyle::single), 20, {single, std::nullopt, std::nullopt}},
      {"double",
       vt::with_underline(0, UnderlineStyle::double_line),
       20,
       {DecorationBand{16, 3, cell::DECORATION_DOUBLE}, std::nullopt, std::nullopt}},
      {"curly",
       vt::with_underline(0, UnderlineStyle::curly),
       20,
       {DecorationBand{16, 3, cell::DECORATION_CURLY}, std::nullopt, std::nullopt}},
      {"dotted",
       vt::with_underline(0, UnderlineStyle::dotted),
       20,
       {DecorationBand{18, 1, cell::DECORATION_DOTTED}, std::nullopt, std::nullopt}},
      {"dashed",
       vt::with_underline(0, UnderlineStyle::dashed),
       20,
       {DecorationBand{18, 1, cell::DECORATION_DASHED}, std::nullopt, std::nullopt}},
      {"strikethrough",
       vt::attrs::STRIKETHROUGH,
       20,
       {std::nullopt, DecorationBand{10, 1, cell::DECORATION_SOLID}, std::nullopt}},
      {"overline",
       vt::attrs::OVERLINE,
       20,
       {std::nullopt, std::nullopt, DecorationBand{0, 1, cell::DECORATION_SOLID}}},
      {"all three",
       vt::with_underline(vt::attrs::STRIKETHROUGH | vt::attrs::OVERLINE, UnderlineStyle::single),
       20,
       {single, DecorationBand{10, 1, cell::DECORATION_SOLID}, DecorationBand{0, 1, cell::DECORATION_SOLID}}},
      {"thicker lines in a taller cell",
       vt::with_underline(vt::attrs::STRIKETHROUGH, UnderlineStyle::double_line),
       40,
       {DecorationBand{32, 6, cell::DECORATION_DOUBLE}, DecorationBand{20, 2, cell::DECORATION_SOLID},
        std::nullopt}},
      {"a tiny cell keeps its bands inside",
       vt::with_underline(0, UnderlineStyle::curly),
       2,
       {DecorationBand{0, 2, cell::DECORATION_CURLY}, std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(decoration_bands(c.attrs, c.cell_height), c.bands) << c.name;
}

TEST(CellInstances, DecorationQuadsForEveryStyle) {
  struct Case {
    const char* name;
    const char* output;
    std::uint32_t flags;
    std::int32_t x, y;
    std::uint32_t width, height;
  };
  // y and height are the bands of a cell 20 high on row 0. Most cases decorate two cells and
  // expect one quad 20 pixels wide. The strikethrough follows a plain x, so its line starts at 10
  // instead of 0.
  const Case cases[] = {
      {"single underline under letters", "\x1b[4mab", cell::decoration_flags(cell::DECORATION_SOLID), 0, 18,
       2 * kCellWidth, 1},
      {"underlined spaces have no glyph but a line", "\x1b[4m   ",
       cell::decoration_flags(cell::DECORATION_SOLID), 0, 18, 3 * kCellWidth, 1},
      {"double underline", "\x1b[21mab", cell::decoration_flags(cell::DECORATION_DOUBLE), 0, 16,
       2 * kCellWidth, 3},
      {"curly underline", "\x1b[4:3mab", cell::decoration_flags(cell::DECORATION_CURLY), 0, 16,
       2 * kCellWidth, 3},
      {"dotted underline", "\x1b[4:4mab", cell::decoration_flags(cell::DECORATION_DOTTED), 0, 18,
       2 * kCellWidth, 1},
      {"dashed underline", "\x1b[4:5mab", cell::decoration_flags(cell::DECORATION_DASHED), 0, 18,
       2 * kCellWidth, 1},
      {"strikethrough", "x\x1b[9mab", cell::decoration_flags(cell::DECORATION_SOLID), 1 * kCellWidth, 10,
       2 * kCellWidth, 1},
      {"overline", "\x1b[53mab", cell::decoration_flags(cell::DECORATION_SOLID), 0, 0, 2 * kCellWidth, 1},
      {"a wide character's line covers both cells", "\x1b[4m\u4E2D",
       cell::decoration_flags(cell::DECORATION_SOLID), 0, 18, 2 * kCellWidth, 1},
  };
  for (const Case& c : cases) {
    Frame frame(20, 2, c.output);
    frame.build(frame.input());
    const auto lines = frame.of_kind(cell::SHADING_DECORATION);
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0].flags_kind[0], c.flags) << c.name;
    EXPECT_EQ(lines[0].position, (std::array<std::int32_t, 2>{c.x, c.y})) << c.name;
    EXPECT_EQ(lines[0].size, (std::array<std::uint32_t, 2>{c.width, c.height})) << c.name;
    EXPECT_EQ(lines[0].color, color_of(frame.theme, ThemeSlot::text_primary)) << c.name << ": the foreground";
    // The last quad is compared because a line must come after every glyph it crosses.
    EXPECT_EQ(frame.quads.back().flags_kind[1], cell::SHADING_DECORATION)
        << c.name << ": drawn over the glyphs";
  }
  // One line per decoration and colour: a colour change or a style change starts another.
  Frame mixed(20, 2, "\x1b[4;9mab\x1b[31mc\x1b[4:3md");
  mixed.build(mixed.input());
  const auto lines = mixed.of_kind(cell::SHADING_DECORATION);
  ASSERT_EQ(lines.size(), 5u) << "underline and strike of ab, of c, and of d (curly)";
  EXPECT_EQ(lines[0].size[0], 2 * kCellWidth);
  // Column 2 is c: its underline and the strike it shares with d both start at x = 20.
  EXPECT_EQ(std::ranges::count_if(lines, [](const Quad& q) { return q.position[0] == 2 * kCellWidth; }), 2);
  // SGR 24 ends the underline and 55 the overline before a letter is written.
  Frame plain(20, 2, "\x1b[4m\x1b[24mab\x1b[53;55mc");
  plain.build(plain.input());
  EXPECT_TRUE(plain.of_kind(cell::SHADING_DECORATION).empty()) << "decorations turned off draw nothing";
}

// The underline takes the SGR 58 colour in every style; the strikethrough keeps the text's.
TEST(CellInstances, UnderlineColourDrawsEveryUnderlineStyle) {
  // The final argument asks for a foreground colour. The expected value takes the same route
  // through the theme as the terminal's colours do, not a literal.
  const Rgba red = resolve_terminal_color(theme::builtin_theme(theme::BuiltinTheme::dark_plus),
                                          vt::Color::rgb(255, 0, 0), true);
  // 4:2 and 21 are two ways to ask for a double underline. The added 9 strikes the text through,
  // so each frame also has a line that must not turn red.
  for (const char* style : {"4", "4:2", "4:3", "4:4", "4:5", "21"}) {
    Frame frame(20, 2, std::string("\x1b[") + style + ";9;58:2::255:0:0mab");
    frame.build(frame.input());
    const auto lines = frame.of_kind(cell::SHADING_DECORATION);
    ASSERT_EQ(lines.size(), 2u) << style;
    // Tells the lines apart by height: underline bands start at 16 or 18, the strike at 10.
    const auto underline = std::ranges::find_if(lines, [](const Quad& q) { return q.position[1] > 15; });
    ASSERT_NE(underline, lines.end()) << style;
    EXPECT_EQ(underline->color, red) << style;
    EXPECT_EQ(underline->size[0], 2 * kCellWidth) << style;
    const auto strike = std::ranges::find_if(lines, [](const Quad& q) { return q.position[1] <= 15; });
    EXPECT_EQ(strike->color, color_of(frame.theme, ThemeSlot::text_primary)) << style;
  }
  // SGR 59 drops the underline's own colour but not the underline, so b is still underlined, now
  // in the text's colour.
  Frame reset(20, 2, "\x1b[4;58;5;1ma\x1b[59mb");
  reset.build(reset.input());
  const auto lines = reset.of_kind(cell::SHADING_DECORATION);
  ASSERT_EQ(lines.size(), 2u) << "a colour change starts another underline";
  EXPECT_EQ(lines[1].color, color_of(reset.theme, ThemeSlot::text_primary));
}

// A cluster cell is drawn from the cluster lookup, every glyph it gives placed from the cell.
TEST(CellInstances, ClustersAreDrawnGlyphByGlyph) {
  // Three drawn units: x in column 0, e with its accent in column 1, and the joined pair in
  // columns 2 to 5.
  Frame frame(20, 2, "xe\u0301\U0001F468\u200D\U0001F469");
  std::vector<std::u32string> asked;
  const ClusterLookup clusters = [&](std::u32string_view points, std::uint8_t cells,
                                     std::uint8_t) -> std::vector<GlyphPlacement> {
    asked.emplace_back(points);
    // The second glyph's offset is 3 × the cell count, which lets the positions below reveal how
    // many cells the lookup was told: 3 pixels for one cell, 12 for four.
    return {GlyphPlacement{1, 1, 6, 12, 1, -2},
            GlyphPlacement{2, 2, 4, 3, static_cast<std::int32_t>(3 * cells), 0}};
  };
  frame.quads = build_cell_instances(frame.input(), frame.lookup.function(), clusters);
  // x is missing here since a lone character goes to the ordinary lookup.
  EXPECT_EQ(asked, (std::vector<std::u32string>{U"e\u0301", U"\U0001F468\u200D\U0001F469"}));
  const auto glyphs = frame.of_kind(cell::SHADING_GLYPH);
  ASSERT_EQ(glyphs.size(), 5u) << "x, then two glyphs for each cluster";
  EXPECT_EQ(glyphs[1].position[0], std::int32_t{kCellWidth} + 1);
  EXPECT_EQ(glyphs[2].position[0], std::int32_t{kCellWidth} + 3);
  // The pair starts at column 2, so 20 + 12 = 32.
  EXPECT_EQ(glyphs[4].position[0], std::int32_t{2 * kCellWidth} + 3 * 4) << "the pair covers four cells";
  // Without a cluster lookup the first character stands for the cluster.
  frame.lookup.calls.clear();
  // This build has no cluster lookup, and the calls were cleared first, so the three counted are
  // its own: x, e and the first emoji.
  frame.build(frame.input());
  ASSERT_EQ(frame.lookup.calls.size(), 3u);
  EXPECT_EQ(frame.lookup.calls[1].ch, U'e');
  EXPECT_EQ(frame.lookup.calls[2].ch, U'\U0001F468');
}

// Code points with widths of their own take cells of their own; the cells that still continue a
// cluster are drawn as one from the cluster lookup, told how many cells they cover, and what an
// edit left of them alone, each from its own character.
TEST(CellInstances, CellsThatContinueAClusterAreDrawnAsOne) {
  // `covered` is the cell count the cluster lookup must be given. It stays 0 where no cluster is
  // expected, since the check inside the lookup is then not reached.
  const struct {
    const char* name;
    std::string output;
    std::vector<std::u32string> clusters_asked;
    std::vector<char32_t> characters_asked;
    std::uint8_t covered = 0;
  } cases[] = {
      {"a toned thumb", "\U0001F44D\U0001F3FD|", {U"\U0001F44D\U0001F3FD"}, {U'|'}, 4},
      {"its tone erased", "\U0001F44D\U0001F3FD\b\b\x1b[K|", {}, {U'\U0001F44D', U'|'}},
      {"a flag", "\U0001F1E9\U0001F1EA|", {U"\U0001F1E9\U0001F1EA"}, {U'|'}, 2},
      {"its second letter overwritten", "\U0001F1E9\U0001F1EA\bQ", {}, {U'\U0001F1E9', U'Q'}},
      {"a family",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467",
       {U"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
       {},
       6},
      {"a tone after a letter", "a\U0001F3FD", {}, {U'a', U'\U0001F3FD'}},
  };
  // A thumb and its tone are two cells each, hence 4. Two backspaces and an erase to the line's
  // end remove the tone, and the thumb left behind is drawn as an ordinary character. A flag's
  // letters take one cell each, so one backspace reaches the second. The family is three wide
  // emoji, 6 cells.
  for (const auto& c : cases) {
    Frame frame(20, 2, c.output);
    std::vector<std::u32string> asked;
    const ClusterLookup clusters = [&](std::u32string_view points, std::uint8_t cells,
                                       std::uint8_t) -> std::vector<GlyphPlacement> {
      asked.emplace_back(points);
      EXPECT_EQ(cells, c.covered) << c.name;
      return {GlyphPlacement{1, 1, 6, 12, 1, -2}};
    };
    frame.quads = build_cell_instances(frame.input(), frame.lookup.function(), clusters);
    EXPECT_EQ(asked, c.clusters_asked) << c.name;
    std::vector<char32_t> characters;
    for (const auto& call : frame.lookup.calls) characters.push_back(call.ch);
    EXPECT_EQ(characters, c.characters_asked) << c.name;
    const auto glyphs = frame.of_kind(cell::SHADING_GLYPH);
    // Both lookups return one glyph per call, so the glyphs must add up to the calls of both
    // kinds.
    ASSERT_EQ(glyphs.size(), c.clusters_asked.size() + c.characters_asked.size()) << c.name;
    if (!c.clusters_asked.empty()) {
      // Column 0 plus the offset 1: the cluster is placed from its first cell.
      EXPECT_EQ(glyphs[0].position[0], 1) << c.name << ": from the first cell";
    }
  }
}

TEST(CellInstances, ColourGlyphsKeepTheirColoursAndStayConcealed) {
  struct ColourLookup {
    GlyphLookup function() {
      // The trailing `true` marks an image with colours of its own. The width is 10 per cell, so
      // an emoji of two cells comes out 20 wide.
      return [](char32_t, std::uint8_t cells, std::uint8_t) -> std::optional<GlyphPlacement> {
        return GlyphPlacement{0, 0, static_cast<std::uint16_t>(10 * cells), 12, 0, 2, true};
      };
    }
  };
  ColourLookup colour;
  // The rocket is faint (SGR 2) and, after a reset, the thumb is concealed (SGR 8).
  Frame frame(20, 2, "\x1b[2m\U0001F680\x1b[0m\x1b[8m\U0001F44D");
  frame.quads = build_cell_instances(frame.input(), colour.function());
  const auto glyphs = frame.of_kind(cell::SHADING_GLYPH);
  ASSERT_EQ(glyphs.size(), 1u) << "the concealed emoji is not drawn";
  EXPECT_EQ(glyphs[0].flags_kind[0], cell::FLAG_COLOR_GLYPH);
  // White leaves the image as it is; the faint mixing for text would have darkened it.
  EXPECT_EQ(glyphs[0].color, (Rgba{1, 1, 1, 1})) << "no tint, even for faint text";
  EXPECT_EQ(glyphs[0].size[0], 20u);

  pane_state::PaneSelection selection;
  selection.shape = pane_state::SelectionShape::linear;
  selection.anchor = {0, 0};
  // Column 10 lies past both emoji, which fill columns 0 to 3, so each of them is selected.
  selection.head = {0, 10};
  CellFrameInput in = frame.input();
  in.selection = &selection;
  frame.quads = build_cell_instances(in, colour.function());
  EXPECT_EQ(frame.of_kind(cell::SHADING_GLYPH).size(), 2u) << "selected, concealed text shows";
}

// A double-size row shows the cells of its left half, two columns each, and asks for its glyphs
// at the row's size.
TEST(CellInstances, DoubleSizeRowsDrawTheirLeftHalfTwiceAsWide) {
  struct Case {
    const char* name;
    const char* output;
    vt::LineSize size;
  };
  // ESC # 6 makes the row double width; ESC # 3 and ESC # 4 make it the upper and lower half of a
  // double-height line.
  for (const Case& c : {Case{"double width", "\x1b#6", vt::LineSize::DoubleWidth},
                        Case{"upper half", "\x1b#3", vt::LineSize::DoubleHeightTop},
                        Case{"lower half", "\x1b#4", vt::LineSize::DoubleHeightBottom}}) {
    SCOPED_TRACE(c.name);
    // 20 columns: the row holds 10 cells.
    Frame frame(20, 2, std::string(c.output) + "\x1b[41mab\x1b[0m01234567");
    frame.build(frame.input());
    const auto glyphs = frame.of_kind(cell::SHADING_GLYPH);
    // a, b and eight digits fill the ten cells the row has room for.
    ASSERT_EQ(glyphs.size(), 10u);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      // Each cell is 20 pixels wide, so glyph 3 is at 3 × 20 + 1 = 61. The lookup's offset of 1 is
      // not doubled, as the glyph was already asked for at the row's size.
      EXPECT_EQ(glyphs[i].position[0], static_cast<std::int32_t>(i * 2 * kCellWidth + 1)) << i;
      // The cell count stays 1; the doubling is told through the style alone.
      EXPECT_EQ(frame.lookup.calls[i].cells, 1);
      EXPECT_EQ(line_size_of_style(frame.lookup.calls[i].style), c.size);
    }
    const auto backgrounds = frame.of_kind(cell::SHADING_BACKGROUND);
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_EQ(backgrounds[0].position[0], 0);
    // Two red cells of 20 pixels each, in one run.
    EXPECT_EQ(backgrounds[0].size[0], 4 * kCellWidth);
  }
}

TEST(CellInstances, SingleRowsAskForSingleGlyphsAndTheCursorTakesTheRowsScale) {
  Frame single(20, 2, "ab");
  single.build(single.input());
  for (const LookupCall& call : single.lookup.calls)
    EXPECT_EQ(line_size_of_style(call.style), vt::LineSize::Single);

  // CSI 1 q asks for a block cursor, which shows as the frame's only background quad.
  Frame doubled(20, 2, "\x1b#6ab\x1b[1 q");
  CellFrameInput in = doubled.input();
  in.cursor_shown = true;
  in.cursor_row = 0;
  in.cursor_column = 2;
  doubled.build(in);
  const auto backgrounds = doubled.of_kind(cell::SHADING_BACKGROUND);
  ASSERT_EQ(backgrounds.size(), 1u) << "the block cursor";
  // The cursor's column counts the row's cells, so cell 2 starts at 2 × 20 = 40 and the block is
  // 20 wide.
  EXPECT_EQ(backgrounds[0].position[0], static_cast<std::int32_t>(4 * kCellWidth));
  EXPECT_EQ(backgrounds[0].size[0], 2 * kCellWidth);
}

// DECSCNM: default backgrounds take the default foreground and the other way round; set colours
// stay.
TEST(CellInstances, ReverseVideoSwapsTheDefaultColours) {
  // a has the default colours and b a red foreground, so one frame shows both what is swapped and
  // what is kept.
  Frame reversed(5, 1, "\x1b[?5ha\x1b[31mb");
  reversed.build(reversed.input());
  // An empty colour means the default, and the last argument picks foreground or background.
  const Rgba default_fg = resolve_terminal_color(reversed.theme, vt::Color{}, true);
  const Rgba default_bg = resolve_terminal_color(reversed.theme, vt::Color{}, false);
  const Rgba red = resolve_terminal_color(reversed.theme, vt::Color::indexed(1), true);
  const auto backgrounds = reversed.of_kind(cell::SHADING_BACKGROUND);
  ASSERT_EQ(backgrounds.size(), 1u);
  // The swapped background covers the whole row, the three blank columns included: 5 × 10 = 50.
  EXPECT_EQ(backgrounds[0].size[0], 5 * kCellWidth);
  EXPECT_EQ(backgrounds[0].color, default_fg);
  const auto glyphs = reversed.of_kind(cell::SHADING_GLYPH);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].color, default_bg);
  EXPECT_EQ(glyphs[1].color, red);

  // A colour of its own close to the default foreground is kept: the text colour that would stand
  // in for it is meant for the default background, which reverse video does not show.
  Frame close(5, 1, "\x1b[?5h\x1b[38;2;200;200;200mc");
  close.build(close.input());
  ASSERT_EQ(close.of_kind(cell::SHADING_GLYPH).size(), 1u);
  EXPECT_EQ(close.of_kind(cell::SHADING_GLYPH)[0].color,
            resolve_terminal_color(close.theme, vt::Color::rgb(200, 200, 200), true));

  // The mode is switched off after the text was written and nothing of it remains, so the swap
  // belongs to the build and is not stored in the cells.
  Frame back(5, 1, "\x1b[?5ha\x1b[31mb\x1b[?5l");
  back.build(back.input());
  EXPECT_TRUE(back.of_kind(cell::SHADING_BACKGROUND).empty());
  EXPECT_EQ(back.of_kind(cell::SHADING_GLYPH)[0].color, default_fg);
}

// Blanks at a row's end that show something (a line, a background, a highlight) are drawn like
// any other cells: only blanks that draw nothing are left out of a row's build.
TEST(CellInstances, BlanksThatShowAtTheEndOfARowAreStillDrawn) {
  using pane_state::SelectionShape;
  // The head is not included, so this covers columns 2 and 3, the two blanks after ab. The find
  // match below spans the same columns.
  const pane_state::PaneSelection selected{
      SelectionShape::linear, pane_state::SelectionMode::cell, {0, 2}, {0, 4}};
  pane_state::FindState find;
  find.matches = {{0, 2, 0, 4, 1}};
  struct Case {
    const char* what;
    const char* output;
    cell::ShadingType kind;
    bool select = false;
    bool search = false;
  };
  // Each output writes ab and two blanks on a row of eight, and the styled cases switch their
  // style on after ab. The trailing flags choose the selection or the match for the two cases
  // whose blanks have no style.
  const Case cases[] = {
      {"an underline", "ab\x1b[4m  ", cell::SHADING_DECORATION},
      {"a line through", "ab\x1b[9m  ", cell::SHADING_DECORATION},
      {"an overline", "ab\x1b[53m  ", cell::SHADING_DECORATION},
      {"inverse video", "ab\x1b[7m  ", cell::SHADING_BACKGROUND},
      {"a background colour", "ab\x1b[41m  ", cell::SHADING_BACKGROUND},
      {"a selection", "ab  ", cell::SHADING_BACKGROUND, true},
      {"a find match", "ab  ", cell::SHADING_BACKGROUND, false, true},
  };
  for (const Case& c : cases) {
    Frame frame(8, 2, c.output);
    CellFrameInput in = frame.input();
    // `selected` and `find` live outside the loop, so the pointers stay valid throughout the
    // build.
    if (c.select) in.selection = &selected;
    if (c.search) in.find = &find;
    frame.build(in);
    const std::vector<Quad> quads = frame.of_kind(c.kind);
    // Looks for a quad of exactly the two blanks, from x = 20 and 20 wide: one that began at ab or
    // ran on to the row's end would not do.
    const bool over_the_blanks = std::any_of(quads.begin(), quads.end(), [](const Quad& q) {
      return q.position[0] == std::int32_t{2 * kCellWidth} && q.size[0] == 2 * kCellWidth;
    });
    EXPECT_TRUE(over_the_blanks) << c.what;
  }
}

}  // namespace
}  // namespace velbrin::cell_frame
