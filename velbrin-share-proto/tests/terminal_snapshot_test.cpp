/*
 * Checks the rules that make a terminal snapshot valid, the builder that picks its version, and
 * the byte record it is written to and read from. The validation table applies one edit to a fresh
 * valid snapshot and compares the resulting error. The build tests pass a screen and a parser
 * state to the builder and expect the lowest version, from 2 to 5, that can carry the content.
 * Their records are then written, measured against the computed size, read back and compared. The
 * last tests pin the leading bytes, truncation, a bad colour and an invalid character.
 */
#include "relay/terminal_snapshot.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "snapshot_fixture.h"

namespace velbrin::relay {
namespace {

using E = SnapshotValidationError;
using testing::blank_snapshot;

// Turns the validation result into an optional, so a table row can hold either an error or nullopt
// for success and both compare with one EXPECT_EQ.
std::optional<E> error_of(const TerminalSnapshot& s) {
  auto ok = validate_terminal_snapshot(s);
  if (ok) return std::nullopt;
  return ok.error();
}

// The left half of a two-column character. It is valid only with a continuation() right after it
// in the same row.
Cell wide(char32_t ch) {
  Cell c;
  c.ch = ch;
  c.width = 2;
  return c;
}
// The right half of a wide character: no character and no width of its own. Its other fields stay
// at their defaults, which match a lead cell made by wide(); giving this half a different link or
// background makes the pair invalid.
Cell continuation() {
  Cell c;
  c.ch = 0;
  c.width = 0;
  return c;
}

// `index` counts cells row by row through the area, so on a 10 column screen index 11 is row 1,
// column 1. The colour and flag bits are filled in even when `marks` is empty.
CellExtra extra(SnapshotArea area, std::uint32_t index, std::vector<char32_t> marks) {
  return CellExtra{area, index, std::move(marks), RgbColor{1, 2, 3}, 0x0600};
}

// Columns count from 0 and both ends are inside the margins. The version is raised as well,
// because margins under an older version are an error of their own and would hide the rule being
// tested.
void with_margins(TerminalSnapshot& s, std::uint16_t left, std::uint16_t right) {
  s.version = kTerminalSnapshotEditStateVersion;
  s.screen.edit_state.primary.side_margins = SideMargins{left, right};
}

// Raises the version together with the extras: the same extras on an unraised snapshot are
// refused, as one of the table's cases shows. Replaces extras set earlier.
void with_extras(TerminalSnapshot& s, std::vector<CellExtra> extras) {
  s.version = kTerminalSnapshotVersion;
  s.screen.cell_extras = std::move(extras);
}

// The smallest screen: column 0 is also the last column and the scroll region is a single row, so
// bounds written as "less than the last" would fail here.
TEST(TerminalSnapshot, OneByOneTerminalIsValid) {
  auto s = blank_snapshot(1, 1);
  EXPECT_EQ(error_of(s), std::nullopt);
}

// The base snapshot is 10 columns by 4 rows: cells 0 to 39, row 1 starting at cell 10, last column
// 9, last row 3. The numbers in the cases sit on or just past these edges. A case with nullopt
// must stay valid, which pins the accepting side of a rule.
TEST(TerminalSnapshot, ValidationRules) {
  using Edit = std::function<void(TerminalSnapshot&)>;
  const std::vector<std::pair<Edit, std::optional<E>>> cases = {
      {[](auto& s) { s.version = 1; }, E::UnsupportedVersion},
      {[](auto& s) { s.version = 6; }, E::UnsupportedVersion},
      {[](auto& s) { s.cols = 4097; }, E::InvalidDimensions},
      {[](auto& s) { s.rows = 0; }, E::InvalidDimensions},
      {[](auto& s) { s.screen.primary.cells.pop_back(); }, E::InvalidGridLength},
      {[](auto& s) { s.screen.alternate.wrapped.push_back(false); }, E::InvalidWrapLength},
      {[](auto& s) { s.screen.primary.cells[3].ch = 0; }, E::InvalidWidePair},
      {[](auto& s) { s.screen.primary.cells[3].width = 3; }, E::InvalidCellWidth},
      {[](auto& s) { s.screen.primary.cells[3].attrs = 256; }, E::InvalidAttributes},
      {[](auto& s) {
         // Cells 2 and 3 are neighbours in row 0, so this is the well-formed pair that the failing
         // cases below vary.
         s.screen.primary.cells[2] = wide(U'\u4e2d');
         s.screen.primary.cells[3] = continuation();
       },
       std::nullopt},
      {[](auto& s) {
         // A wide character in the last column, even with a continuation at the next row's start.
         s.screen.primary.cells[9] = wide(U'\u4e2d');
         s.screen.primary.cells[10] = continuation();
       },
       E::InvalidWidePair},
      {[](auto& s) { s.screen.primary.cells[10] = continuation(); }, E::InvalidWidePair},
      {[](auto& s) {
         s.screen.primary.cells[2] = wide(U'\u4e2d');
         s.screen.primary.cells[3] = continuation();
         // The link table gets an entry, so index 1 is in range and the error comes from the two
         // halves disagreeing about the link.
         s.screen.primary.cells[3].hyperlink = 1;
         s.screen.hyperlinks = {"https://example.com"};
       },
       E::InvalidWidePair},
      {[](auto& s) {
         s.screen.primary.cells[2] = wide(U'\u4e2d');
         s.screen.primary.cells[3] = continuation();
         // The lead keeps the default background, so the halves differ in colour.
         s.screen.primary.cells[3].bg = RgbColor{1, 2, 3};
       },
       E::InvalidWidePair},
      {[](auto& s) {
         // A wrap can be pending only where the next character would leave the line: here column
         // 9, the last of ten.
         s.screen.primary.cursor_col = 9;
         s.screen.primary.pending_wrap = true;
       },
       std::nullopt},
      {[](auto& s) {
         // Column 8 still has a free column to its right, and no side margins are set.
         s.screen.primary.cursor_col = 8;
         s.screen.primary.pending_wrap = true;
       },
       E::InvalidCursor},
      {[](auto& s) {
         // The same column 8 is now the right margin, so a wrap may be pending there although
         // column 9 exists.
         with_margins(s, 2, 8);
         s.screen.primary.cursor_col = 8;
         s.screen.primary.pending_wrap = true;
       },
       std::nullopt},
      {[](auto& s) {
         with_margins(s, 2, 8);
         // The saved cursor obeys the same rule as the live one: 7 is one short of the right
         // margin at 8.
         s.screen.primary.saved.col = 7;
         s.screen.primary.saved.pending_wrap = true;
       },
       E::InvalidCursor},
      {[](auto& s) { with_margins(s, 8, 9); }, std::nullopt},
      {[](auto& s) { with_margins(s, 4, 4); }, E::InvalidMargins},
      {[](auto& s) { with_margins(s, 2, 10); }, E::InvalidMargins},
      // The full width is said as no margins.
      {[](auto& s) { with_margins(s, 0, 9); }, E::InvalidMargins},
      // A record older than the edit state cannot carry one.
      {[](auto& s) {
         // with_margins sets the newer version, so the downgrade has to come after it.
         with_margins(s, 2, 8);
         s.version = kTerminalSnapshotClusterModeVersion;
       },
       E::InvalidMargins},
      {[](auto& s) {
         // No margins are set here, yet the error is InvalidMargins: it stands for any edit state
         // in a version that cannot carry it, insert mode included.
         s.version = kTerminalSnapshotClusterModeVersion;
         s.screen.edit_state.insert_mode = true;
       },
       E::InvalidMargins},
      {[](auto& s) { s.screen.alternate.saved.row = 4; }, E::InvalidCursor},
      {[](auto& s) { s.screen.primary.pen.attrs = 0x100; }, E::InvalidAttributes},
      {[](auto& s) { s.screen.primary.saved.charset = 2; }, E::InvalidCharset},
      {[](auto& s) { s.screen.primary.scroll_top = s.screen.primary.scroll_bottom = 2; }, std::nullopt},
      {[](auto& s) { s.screen.primary.scroll_bottom = 4; }, E::InvalidMargins},
      {[](auto& s) { s.screen.primary_scrollback = blank_snapshot(10, 4, 1000).screen.primary_scrollback; },
       std::nullopt},
      {[](auto& s) {
         // The case above passes with 1000 rows. One more is refused even with the limit raised to
         // 50000, so the rows a snapshot holds are bounded apart from the terminal's own limit.
         s.screen.primary_scrollback = blank_snapshot(10, 4, 1001).screen.primary_scrollback;
         s.screen.scrollback_limit = 50000;
       },
       E::TooMuchScrollback},
      {[](auto& s) {
         // 600 rows would fit the bound on held rows but exceed this snapshot's limit of 500,
         // which is reported as a different error. The alternate scrollback is checked too.
         s.screen.alternate_scrollback = blank_snapshot(10, 4, 600).screen.primary_scrollback;
         s.screen.scrollback_limit = 500;
       },
       E::InvalidScrollbackLimit},
      {[](auto& s) { s.screen.scrollback_limit = 50001; }, E::InvalidScrollbackLimit},
      {[](auto& s) {
         s.screen.primary_scrollback = blank_snapshot(10, 4, 2).screen.primary_scrollback;
         // Only a continuation may have character 0. This cell keeps width 1, so it breaks the
         // pairing rule, which covers scrollback rows as well as the grids.
         s.screen.primary_scrollback.lines[1][0].ch = 0;
       },
       E::InvalidWidePair},
      {[](auto& s) {
         s.screen.primary_scrollback = blank_snapshot(10, 4, 2).screen.primary_scrollback;
         // Leaves 9 cells in a row of a 10 column terminal.
         s.screen.primary_scrollback.lines[1].pop_back();
       },
       E::InvalidGridLength},
      {[](auto& s) { s.screen.title = std::string(4096, 't'); }, std::nullopt},
      {[](auto& s) { s.screen.title = std::string(4097, 't'); }, E::TextTooLarge},
      {[](auto& s) { s.screen.tab_stops.pop_back(); }, E::InvalidTabStops},
      {[](auto& s) {
         // Link indices start at 1, with 0 for no link, so 3 is the last valid index into three
         // links.
         s.screen.hyperlinks = {"a", "b", "c"};
         s.screen.current_hyperlink = 3;
         s.screen.primary.cells[0].hyperlink = 3;
       },
       std::nullopt},
      {[](auto& s) {
         s.screen.hyperlinks = {"a", "b", "c"};
         s.screen.current_hyperlink = 4;
       },
       E::InvalidHyperlinks},
      {[](auto& s) { s.screen.hyperlinks = {std::string(4097, 'h')}; }, E::InvalidHyperlinks},
      {[](auto& s) {
         // Row 3, column 9 is the last cell of the screen. A finished command may carry a fourth
         // value, and it may be negative.
         s.screen.prompt_marks = {PromptMark{PromptMarkKind::CommandFinished, 3, 9, -1}};
       },
       std::nullopt},
      {[](auto& s) {
         // The position is fine; the fourth value is what fails. Even 0 counts as present on a
         // prompt start, which must have nullopt.
         s.screen.prompt_marks = {PromptMark{PromptMarkKind::PromptStart, 0, 0, 0}};
       },
       E::InvalidPromptMark},
      {[](auto& s) {
         // Row 4 is one past the last row.
         s.screen.prompt_marks = {PromptMark{PromptMarkKind::PromptStart, 4, 0, std::nullopt}};
       },
       E::InvalidPromptMark},
      {[](auto& s) {
         // Escape is the state before parameters are collected, so a stored one contradicts it.
         s.parser.state = ParserState::Escape;
         s.parser.params = {1};
       },
       E::InvalidParserState},
      {[](auto& s) {
         // Sixteen stored parameters are accepted with another still being read at 65535, the
         // largest 16-bit value. A seventeenth stored one is refused in the next case.
         s.parser.state = ParserState::CsiParam;
         s.parser.params.assign(16, 1);
         s.parser.param_started = true;
         s.parser.current_param = 65535;
       },
       std::nullopt},
      {[](auto& s) { s.parser.params.assign(17, 1); }, E::ParserBufferTooLarge},
      {[](auto& s) {
         // The overflow flag is believable only with a full buffer, which is 4096 bytes.
         s.parser.state = ParserState::OscString;
         s.parser.osc_buffer.assign(4096, 'x');
         s.parser.osc_overflow = true;
       },
       std::nullopt},
      {[](auto& s) {
         // One byte short of full, so nothing can have overflowed yet.
         s.parser.state = ParserState::OscString;
         s.parser.osc_buffer.assign(4095, 'x');
         s.parser.osc_overflow = true;
       },
       E::InvalidParserState},
      {[](auto& s) { s.parser.osc_overflow = true; }, E::InvalidParserState},
      {[](auto& s) { s.parser.current_param = 5; }, E::InvalidParserState},
      {[](auto& s) {
         s.parser.state = ParserState::EscapeIntermediate;
         // 0x3F is '?', outside the range 0x20 to 0x2F that escape sequences use for intermediate
         // bytes.
         s.parser.intermediates = {0x3F};
       },
       E::InvalidParserState},
      {[](auto& s) { s.parser.state = ParserState::CsiIntermediate; }, E::InvalidParserState},
      {[](auto& s) { s.parser.utf8_remaining = 4; }, E::InvalidParserState},
      // Cell extras, from version 3 on.
      {[](auto& s) { with_extras(s, {extra(SnapshotArea::Primary, 2, {U'\u0301'})}); }, std::nullopt},
      {[](auto& s) { s.screen.cell_extras = {extra(SnapshotArea::Primary, 2, {U'\u0301'})}; },
       E::InvalidCellExtra},
      {[](auto& s) {
         // Both cells exist; the order is at fault, as indices must rise within an area.
         with_extras(s, {extra(SnapshotArea::Primary, 3, {}), extra(SnapshotArea::Primary, 2, {})});
       },
       E::InvalidCellExtra},
      {[](auto& s) {
         // Equal indices fail too, so a cell has at most one extra.
         with_extras(s, {extra(SnapshotArea::Primary, 2, {}), extra(SnapshotArea::Primary, 2, {})});
       },
       E::InvalidCellExtra},
      {[](auto& s) { with_extras(s, {extra(SnapshotArea::Alternate, 40, {})}); }, E::InvalidCellExtra},
      {[](auto& s) { with_extras(s, {extra(SnapshotArea::PrimaryScrollback, 0, {})}); }, E::InvalidCellExtra},
      {[](auto& s) {
         s.screen.primary.cells[2] = wide(U'\u4e2d');
         s.screen.primary.cells[3] = continuation();
         // Cell 3 is the right half of the pair. An extra for a wide character belongs on its
         // lead, cell 2.
         with_extras(s, {extra(SnapshotArea::Primary, 3, {})});
       },
       E::InvalidCellExtra},
      {[](auto& s) {
         with_extras(s, {extra(SnapshotArea::Primary, 2, std::vector<char32_t>(32, U'\u0301'))});
       },
       E::InvalidCellExtra},
      {[](auto& s) { with_extras(s, {extra(SnapshotArea::Primary, 2, {char32_t{0xD800}})}); },
       E::InvalidCellExtra},
      {[](auto& s) {
         with_extras(s, {extra(SnapshotArea::Primary, 2, {})});
         // Has to follow with_extras, which creates the element edited here.
         s.screen.cell_extras[0].decorations = 0x0001;
       },
       E::InvalidCellExtra},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // A new snapshot for each case keeps one edit from leaking into the next. The printed number
    // is the case's position from 0, the only way to tell the unnamed lambdas apart.
    auto s = blank_snapshot(10, 4);
    cases[i].first(s);
    EXPECT_EQ(error_of(s), cases[i].second) << "case " << i;
  }
}

TEST(TerminalSnapshot, BuildChecksDimensionsFirst) {
  auto s = blank_snapshot(10, 4);
  // Zero columns also disagree with the 40 cells of the grid, so this fixes which error wins. The
  // next call has acceptable dimensions, but 11 by 4 needs 44 cells.
  EXPECT_EQ(build_terminal_snapshot(s.screen, 1, 0, 4, s.parser).error(), E::InvalidDimensions);
  EXPECT_EQ(build_terminal_snapshot(s.screen, 1, 11, 4, s.parser).error(), E::InvalidGridLength);
  auto built = build_terminal_snapshot(s.screen, 9, 10, 4, s.parser);
  ASSERT_TRUE(built);
  // Nothing on this screen needs a newer layout, so the builder stays at 2. The sequence number
  // comes from the argument 9, not from the 7 in the fixture.
  EXPECT_EQ(built->version, 2);
  EXPECT_EQ(built->terminal_seq, 9u);
}

// The record written for `built` is as long as its encoded size and reads back as it, valid.
void expect_read_back(const TerminalSnapshot& built) {
  Bytes out;
  write_terminal_snapshot(built, out);
  EXPECT_EQ(out.size(), terminal_snapshot_encoded_size(built));
  auto back = read_terminal_snapshot(out);
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_TRUE(back);
  // The second part of the result is the input left after the record, so empty means that all
  // bytes were used.
  EXPECT_TRUE(back->second.empty());
  EXPECT_EQ(back->first, built);
  EXPECT_TRUE(validate_terminal_snapshot(back->first));
}

// Peers that read version 2 keep reading every snapshot without extras; one with extras says
// version 3 and carries them after the parser state.
TEST(TerminalSnapshot, ExtrasTakeVersionThreeAndRoundTrip) {
  auto s = blank_snapshot(10, 4, 2);
  // The scrollback has two rows of ten cells, so index 11 is row 1, column 1. The areas are listed
  // with the primary screen before its scrollback.
  s.screen.cell_extras = {extra(SnapshotArea::Primary, 0, {U'\u0301', U'\u0323'}),
                          extra(SnapshotArea::PrimaryScrollback, 11, {U'\U0001F3FD'})};
  auto built = build_terminal_snapshot(s.screen, 9, 10, 4, s.parser);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->version, 3);
  expect_read_back(*built);

  // Without extras the record is byte for byte the version 2 one.
  auto plain = blank_snapshot(10, 4, 2);
  Bytes plain_out;
  // The sequence number must be 7, the fixture's own, or the two records would differ in that
  // field.
  write_terminal_snapshot(*build_terminal_snapshot(plain.screen, 7, 10, 4, plain.parser), plain_out);
  Bytes expected;
  write_terminal_snapshot(plain, expected);
  EXPECT_EQ(plain_out, expected);
  EXPECT_EQ(plain_out[0], 2);
}

// A screen in cluster widths mode says version 4 and carries the mode after the extras; one
// without it stays the record older peers read.
TEST(TerminalSnapshot, ClusterModeTakesVersionFourAndRoundTrips) {
  auto s = blank_snapshot(10, 4, 2);
  s.screen.grapheme_clusters = true;
  auto built = build_terminal_snapshot(s.screen, 9, 10, 4, s.parser);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->version, 4);
  expect_read_back(*built);

  // Only the screen is passed to the builder, so turning the mode off brings the version back to
  // 2; the earlier result has no effect.
  s.screen.grapheme_clusters = false;
  EXPECT_EQ(build_terminal_snapshot(s.screen, 9, 10, 4, s.parser)->version, 2);
}

// A screen whose modes or margins differ from what older versions leave says version 5 and
// carries them last; one without stays the record older peers read, byte for byte.
TEST(TerminalSnapshot, EditStateTakesVersionFiveAndRoundTrips) {
  auto s = blank_snapshot(10, 4, 2);
  // Cluster mode puts the baseline at version 4, the layout that the edit state is appended to.
  s.screen.grapheme_clusters = true;
  Bytes older;
  write_terminal_snapshot(*build_terminal_snapshot(s.screen, 9, 10, 4, s.parser), older);
  EXPECT_EQ(older[0], 4);

  // Each edit moves a single field off its default, so each one alone must be enough to raise the
  // version to 5.
  const std::vector<std::function<void(EditState&)>> edits = {
      [](EditState& e) { e.insert_mode = true; },
      [](EditState& e) { e.reverse_video = true; },
      [](EditState& e) { e.side_margin_mode = true; },
      [](EditState& e) { e.joiner_open = true; },
      [](EditState& e) { e.held_at_margin = true; },
      [](EditState& e) {
        e.primary.side_margins = SideMargins{1, 5};
      },
      [](EditState& e) {
        // Starts at the left edge but stops one column short of the full width 0 to 9, which would
        // be refused.
        e.alternate.side_margins = SideMargins{0, 8};
      },
      [](EditState& e) { e.alternate.saved_origin_mode = true; },
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    // Works on a copy, so the edits do not add up.
    auto edited = s;
    edits[i](edited.screen.edit_state);
    auto built = build_terminal_snapshot(edited.screen, 9, 10, 4, edited.parser);
    ASSERT_TRUE(built) << i;
    EXPECT_EQ(built->version, 5) << i;
    expect_read_back(*built);
    Bytes out;
    write_terminal_snapshot(*built, out);
    // The version 4 record with the edit state after it.
    ASSERT_GT(out.size(), older.size()) << i;
    // Skips byte 0, the version, which is 4 in one record and 5 in the other. The size check
    // before it also keeps std::equal from running past the end of `out`.
    EXPECT_TRUE(std::equal(older.begin() + 1, older.end(), out.begin() + 1)) << i;
  }
}

// A record written by a peer before the edit state reads as it did: no edit state.
TEST(TerminalSnapshot, OlderVersionsStillRead) {
  for (const std::uint16_t version :
       {kTerminalSnapshotPlainVersion, kTerminalSnapshotVersion, kTerminalSnapshotClusterModeVersion}) {
    auto s = blank_snapshot(10, 4, 2);
    // The version is set by hand because the builder would choose 2 for this content. The writer
    // follows the field, so each older layout gets written.
    s.version = version;
    s.screen.primary.cursor_col = 9;
    s.screen.primary.pending_wrap = true;
    Bytes out;
    write_terminal_snapshot(s, out);
    auto back = read_terminal_snapshot(out);
    ASSERT_TRUE(back) << version;
    EXPECT_TRUE(back->second.empty()) << version;
    EXPECT_EQ(back->first, s) << version;
    EXPECT_EQ(back->first.screen.edit_state, EditState{}) << version;
    EXPECT_TRUE(validate_terminal_snapshot(back->first)) << version;
  }
}

TEST(TerminalSnapshot, RecordRoundTripsWithExactSize) {
  auto s = blank_snapshot(12, 5, 30);
  s.screen.primary.cells[0] = wide(U'\U0001F600');
  s.screen.primary.cells[1] = continuation();
  s.screen.primary.cells[2].fg = PaletteColor{9};
  s.screen.primary.cells[2].bg = RgbColor{1, 2, 3};
  s.screen.title = "t\u00e9rminal";
  s.screen.last_char = U'\u00e9';
  s.screen.hyperlinks = {"https://a", "file:///b"};
  s.screen.prompt_marks = {PromptMark{PromptMarkKind::CommandFinished, 1, 1, -7}};
  s.screen.active_screen = ActiveScreen::Alternate;
  s.screen.cursor_style = CursorStyle::SteadyBar;
  s.parser.state = ParserState::OscString;
  s.parser.osc_buffer = {'8', ';', ';'};
  // Proves the input valid first, so a later failure points at the writer or the reader.
  ASSERT_EQ(error_of(s), std::nullopt);
  Bytes out;
  write_terminal_snapshot(s, out);
  EXPECT_EQ(out.size(), terminal_snapshot_encoded_size(s));
  auto back = read_terminal_snapshot(out);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->second.empty());
  EXPECT_EQ(back->first, s);
  // A byte after the record is not an error: the reader stops at the record's end and hands the
  // rest back, here one byte.
  out.push_back(0);
  auto extra = read_terminal_snapshot(out);
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->second.size(), 1u);
}

TEST(TerminalSnapshot, RecordLayoutStartsWithItsHeader) {
  auto s = blank_snapshot(1, 1);
  Bytes out;
  write_terminal_snapshot(s, out);
  // version 2, terminal_seq 7, cols 1, rows 1, then the primary grid: one cell
  // (count 1; ch ' ' as a 1-byte char; attrs 0; two default colours; hyperlink 0; width 1).
  const std::vector<std::uint8_t> head = {2, 7, 1, 1, 1, 1, ' ', 0, 0, 0, 0, 1};
  // Compares only the leading bytes; what follows the first cell is left open.
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + head.size()), head);
}

TEST(TerminalSnapshot, ReaderRefusesBadEnumerationsAndTruncation) {
  auto s = blank_snapshot(2, 1);
  Bytes out;
  write_terminal_snapshot(s, out);
  // Tries each shorter prefix, the empty one included. None may read as a complete record, so a
  // cut at any point is noticed.
  for (std::size_t n = 0; n < out.size(); ++n) {
    auto r = read_terminal_snapshot(std::span(out.data(), n));
    ASSERT_FALSE(r) << n;
  }
  // The first cell's foreground colour index sits after version, seq, cols, rows, count,
  // the char (2 bytes) and attrs.
  auto bad_color = out;
  // Counting from 0: version, sequence, columns, rows and count take bytes 0 to 4, the character 5
  // and 6, attrs 7, so the colour is byte 8. A default colour is 0 there; 3 names no kind of
  // colour.
  bad_color[8] = 3;
  EXPECT_EQ(read_terminal_snapshot(bad_color).error(), CompactDecodeError::InvalidValue);
}

TEST(TerminalSnapshot, InvalidScalarsAreWrittenAsReplacementCharacters) {
  auto s = blank_snapshot(1, 1);
  // 0xD800 is a surrogate, not a character. The writer does not fail on it but substitutes U+FFFD,
  // so the encoded size must be worked out from the substitute, and this snapshot does not read
  // back equal.
  s.screen.primary.cells[0].ch = 0xD800;
  Bytes out;
  write_terminal_snapshot(s, out);
  EXPECT_EQ(out.size(), terminal_snapshot_encoded_size(s));
  auto back = read_terminal_snapshot(out);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->first.screen.primary.cells[0].ch, U'\uFFFD');
}

}  // namespace
}  // namespace velbrin::relay
