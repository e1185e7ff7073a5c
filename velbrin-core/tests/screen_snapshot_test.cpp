/*
 * Checks that a screen and its parser survive being handed to another terminal. A harness feeds
 * escape sequences to a host, the export turns its screen into a plain record, and the import
 * builds a second screen from that record and a given size; some tests pass the record through the
 * byte encoding in between. The parser is snapshotted separately, so a sequence cut off halfway
 * can finish on the restored side. Most round trips are judged by comparing the two sides or by
 * exporting again. Refusals are checked by their exact error value.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "relay/snapshot_codec.h"
#include "screen_check.h"
#include "vt/parser_snapshot.h"
#include "vt/screen_snapshot.h"
#include "vt/screen_text.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using relay::SnapshotValidationError;
using testing::Harness;

// A host screen with most of what a snapshot carries: colours, wide characters, a hyperlink,
// prompt marks, modes, a custom tab stop, a long title and history on both screens.
void fill_host(Harness& h, std::size_t history_lines) {
  // The limit goes up before any row is fed: the largest caller here feeds 2500 lines and later
  // needs more than 2000 of them still in history.
  set_scrollback_limit(h.screen(), 30000);
  for (std::size_t i = 0; i < history_lines; ++i) h.feed("history " + std::to_string(i) + "\r\n");
  // OSC 133 marks the shell's prompt (A), its command line (B) and the command's output (C); the D
  // further down ends the command with exit code 2.
  h.feed("\x1b]133;A\x07$ \x1b]133;B\x07ls\r\n\x1b]133;C\x07");
  h.feed("\x1b[1;31mred\x1b[0m \x1b[38;2;1;2;3m\xE4\xB8\xAD\xE6\x96\x87\x1b[0m ");
  h.feed("\x1b]8;;https://example.com\x1b\\link\x1b]8;;\x1b\\\r\n\x1b]133;D;2\x07");
  h.feed("\x1b]0;\xE2\xA0\x99 Building\x07\x1b[?1h\x1b[?2004h\x1b[?1006h\x1b[?1000h\x1b[4 q");
  // Setting the scroll region homes the cursor, so it comes before the cursor is placed and saved
  // with ESC 7. The line-drawing set is then selected for one character, and ESC H sets a tab stop
  // at column 12. The literal is split before the 7 because a hex escape takes every hex digit
  // that follows it.
  h.feed(
      "\x1b[3;5r\x1b[5;9H\x1b"
      "7\x1b(0q\x1b(B\x1b[1;1H\x1b[12G\x1bH");
  h.feed(
      "abcdefghij"
      "abcdefghij"
      "abcdefghij");  // ends with a pending wrap at 30 columns
}

TEST(ScreenSnapshot, ExportImportRoundTrip) {
  Harness h(30, 8);
  fill_host(h, 40);
  h.feed("\x1b[?1049h\x1b[2;2Halternate \xE4\xB8\xAD");
  // Each pass sends a line feed and then ESC D from the bottom row, pushing rows into the
  // alternate screen's history. The literal is split because D is a hex digit too.
  for (int i = 0; i < 12; ++i)
    h.feed(
        "\x1b[8;1H\r\nalt line\x1b"
        "D");
  const TerminalScreen& host = h.screen();
  ASSERT_TRUE(screen_invariant_violations(host).empty());
  // Two empty histories would compare equal, so without this the history check below could pass
  // having compared nothing.
  ASSERT_FALSE(host.alternate_scrollback.empty());

  const auto exported = export_screen_snapshot(host);
  ASSERT_TRUE(exported) << static_cast<int>(exported.error());
  auto imported = import_screen_snapshot(host.cols, host.rows, *exported);
  ASSERT_TRUE(imported);
  const TerminalScreen& joiner = *imported;
  EXPECT_TRUE(screen_invariant_violations(joiner).empty());

  // Exporting the import again covers every field the record holds in one comparison. The checks
  // after it name single fields, and those the new screen sets for itself.
  const auto again = export_screen_snapshot(joiner);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *exported);

  EXPECT_EQ(joiner.title, host.title);
  // The title keeps its spinner frame as sent (U+2819), while the display title shows the one
  // frame that spinners are reduced to (U+280B).
  EXPECT_EQ(joiner.display_title, "\xE2\xA0\x8B Building");
  EXPECT_EQ(joiner.title_counter, 0u);
  // Counters and identity are not the host's: the joiner counts from the values of a new screen
  // and is marked dirty.
  EXPECT_EQ(joiner.change_counter, 1u);
  EXPECT_TRUE(joiner.dirty);
  EXPECT_NE(joiner.render_identity, host.render_identity);
  EXPECT_EQ(joiner.palette, kDefaultPalette);
  EXPECT_EQ(joiner.prompt_marks, host.prompt_marks);
  EXPECT_EQ(joiner.hyperlinks, host.hyperlinks);
  EXPECT_EQ(joiner.tab_stops, host.tab_stops);
  EXPECT_TRUE(joiner.alternate_active);
  EXPECT_TRUE(joiner.app_cursor_keys && joiner.bracketed_paste && joiner.mouse_sgr && joiner.mouse_normal);
  EXPECT_EQ(joiner.cursor_style, CursorStyle::SteadyUnderline);
  EXPECT_TRUE(same_history(joiner.primary_scrollback, host.primary_scrollback));
  EXPECT_TRUE(same_history(joiner.alternate_scrollback, host.alternate_scrollback));
  for (std::uint16_t r = 0; r < host.rows; ++r) {
    EXPECT_EQ(screen_row_text(joiner, r), screen_row_text(host, r));
    // The alternate screen is active here, so this reaches the primary grid hidden behind it. This
    // form of std::equal takes its length from the first range only, so the host's row must be at
    // least as long.
    EXPECT_TRUE(std::equal(joiner.primary.row_cells(r).begin(), joiner.primary.row_cells(r).end(),
                           host.primary.row_cells(r).begin()));
  }
  EXPECT_EQ(joiner.primary.saved, host.primary.saved);
  EXPECT_EQ(joiner.primary.pending_wrap, host.primary.pending_wrap);
  // The region was set as rows 3 to 5 counted from one, which is 2 to 4 here, both ends included.
  EXPECT_EQ(joiner.primary.top, 2);
  EXPECT_EQ(joiner.primary.bottom, 4);
}

TEST(ScreenSnapshot, ImportedScreenContinuesLikeTheHost) {
  Harness host(30, 8);
  fill_host(host, 5);
  const auto exported = export_screen_snapshot(host.screen());
  ASSERT_TRUE(exported);
  auto imported = import_screen_snapshot(30, 8, *exported);
  ASSERT_TRUE(imported);
  Harness joiner(30, 8);
  // Only the screen is replaced; the joiner's parser starts afresh. That matches the host because
  // fill_host ends in plain text, with no sequence open.
  joiner.screen() = std::move(*imported);
  // ESC 8 returns to the saved cursor before the last word is written, so the text lands in the
  // same place only if the saved cursor travelled.
  const std::string more =
      "X\r\n\x1b[41mtail\x1b[0m\x1b[2;3H\x1b"
      "8more";
  host.feed(more);
  joiner.feed(more);
  EXPECT_EQ(joiner.screen_text(), host.screen_text());
  EXPECT_EQ(export_screen_snapshot(joiner.screen()), export_screen_snapshot(host.screen()));
}

TEST(ScreenSnapshot, ExportKeepsTheNewestThousandHistoryRows) {
  Harness h(20, 4);
  fill_host(h, 2500);
  const TerminalScreen& host = h.screen();
  ASSERT_GT(host.primary_scrollback.size(), 2000u);
  const auto exported = export_screen_snapshot(host);
  ASSERT_TRUE(exported);
  ASSERT_EQ(exported->primary_scrollback.lines.size(), 1000u);
  const auto imported = import_screen_snapshot(20, 4, *exported);
  ASSERT_TRUE(imported);
  ASSERT_EQ(imported->primary_scrollback.size(), 1000u);
  // The export drops from the old end: with 2400 rows on the host, 1400 are skipped and imported
  // row 0 pairs with host row 1400. Rows are compared expanded, so their stored form does not
  // matter.
  const std::size_t skipped = host.primary_scrollback.size() - 1000;
  for (std::size_t i = 0; i < 1000; ++i) {
    EXPECT_EQ(expand_row(imported->primary_scrollback[i]), expand_row(host.primary_scrollback[skipped + i]));
    EXPECT_EQ(imported->primary_scrollback_wrapped[i], host.primary_scrollback_wrapped[skipped + i]);
  }
}

TEST(ScreenSnapshot, LimitsAndMarks) {
  Harness h(20, 4);
  set_scrollback_limit(h.screen(), 60000);
  // Neither of these two marks fits a 20 by 4 screen: one is on row 7, the other at column 25. The
  // export must still succeed.
  h.screen().prompt_marks.push_back({std::nullopt, 7, 0, PromptMarkKind::PromptStart});  // from a taller size
  h.screen().prompt_marks.push_back({std::nullopt, 0, 25, PromptMarkKind::PromptStart});
  for (int i = 0; i < 9000; ++i) {
    h.screen().prompt_marks.push_back(
        {i, static_cast<std::uint16_t>(i % 4), 1, PromptMarkKind::CommandFinished});
  }
  const auto exported = export_screen_snapshot(h.screen());
  ASSERT_TRUE(exported);
  EXPECT_EQ(exported->scrollback_limit, 50000u);
  ASSERT_EQ(exported->prompt_marks.size(), 8192u);
  // Exit codes number the marks from 0 to 8999, so keeping the newest 8192 leaves number 808 at
  // the front.
  EXPECT_EQ(exported->prompt_marks.front().exit_code, 9000 - 8192);
  EXPECT_EQ(exported->prompt_marks.back().exit_code, 8999);
}

TEST(ScreenSnapshot, HistoryRowsOfAnotherWidthTravelAtTheScreenWidth) {
  Harness h(10, 3);
  h.feed("0123456789abc\r\n\r\n\r\n\r\n");
  // A row 14 cells wide stands in a 10-column screen's history. Its wrap flag is pushed with it,
  // since the two rings are read by the same index.
  h.screen().primary_scrollback.push_back(compress_row(std::vector<Cell>(14, blank_cell())));
  h.screen().primary_scrollback_wrapped.push_back(false);
  const auto exported = export_screen_snapshot(h.screen());
  ASSERT_TRUE(exported);
  for (const auto& line : exported->primary_scrollback.lines) EXPECT_EQ(line.size(), 10u);
}

TEST(ScreenSnapshot, ImportRefusesWhatDoesNotValidate) {
  Harness h(20, 4);
  auto exported = export_screen_snapshot(h.screen());
  ASSERT_TRUE(exported);
  EXPECT_EQ(import_screen_snapshot(21, 4, *exported).error(), SnapshotValidationError::InvalidGridLength);
  // The record's 80 cells do not fit zero columns either, yet the size is the error reported, so
  // it takes precedence over the grid length.
  EXPECT_EQ(import_screen_snapshot(0, 4, *exported).error(), SnapshotValidationError::InvalidDimensions);
  // Each bad record starts from a copy of the good export, so the one changed field is the only
  // reason to refuse it.
  relay::SnapshotScreen bad_link = *exported;
  bad_link.current_hyperlink = 1;
  EXPECT_EQ(import_screen_snapshot(20, 4, bad_link).error(), SnapshotValidationError::InvalidHyperlinks);
  relay::SnapshotScreen bad_title = *exported;
  bad_title.title.assign(4097, 'x');
  EXPECT_EQ(import_screen_snapshot(20, 4, bad_title).error(), SnapshotValidationError::TextTooLarge);
}

TEST(ParserSnapshot, RestoredMidOscTitleContinues) {
  Harness host(20, 4);
  host.feed("\x1b]0;abc");
  const relay::ParserSnapshot snapshot = parser_snapshot(host.parser.parser_state());
  EXPECT_EQ(snapshot.state, relay::ParserState::OscString);
  // The buffer holds what follows ESC ], here five bytes, which is the length the restored parser
  // must report.
  EXPECT_EQ(snapshot.osc_buffer, (std::vector<std::uint8_t>{'0', ';', 'a', 'b', 'c'}));

  auto screen = import_screen_snapshot(20, 4, *export_screen_snapshot(host.screen()));
  ASSERT_TRUE(screen);
  auto shared = std::make_shared<LockedScreen>(std::move(*screen));
  auto parser = restore_parser_state(shared, snapshot);
  ASSERT_TRUE(parser);
  EXPECT_EQ(parser->parser_state().osc_len, 5);
  // BEL closes the title, and the text after it is printed. The split keeps the a of "after" out
  // of the hex escape.
  parser->advance(
      std::string_view("def\x07"
                       "after"));
  host.feed(
      "def\x07"
      "after");
  EXPECT_EQ(shared->screen.title, "abcdef");
  EXPECT_EQ(shared->screen.title, host.screen().title);
  EXPECT_EQ(screen_row_text(shared->screen, 0), "after");
}

TEST(ParserSnapshot, StatesRoundTrip) {
  struct Case {
    std::string bytes;
    relay::ParserState state;
  };
  // A character cut off after two of its three bytes leaves the state at Ground. DCS and APC
  // strings, the sixel and graphics cases here, share the OSC states.
  const Case cases[] = {
      {"", relay::ParserState::Ground},
      {"\xE4\xB8", relay::ParserState::Ground},
      {"\x1b", relay::ParserState::Escape},
      {"\x1b(", relay::ParserState::EscapeIntermediate},
      {"\x1b[", relay::ParserState::CsiEntry},
      {"\x1b[?12;3", relay::ParserState::CsiParam},
      {"\x1b[1 ", relay::ParserState::CsiIntermediate},
      {"\x1b]8;;http://x\x1b", relay::ParserState::OscEscape},
      {"\x1bPq#0;2", relay::ParserState::OscString},
      {"\x1b_Ga=T\x1b", relay::ParserState::OscEscape},
  };
  for (const Case& c : cases) {
    Harness host(20, 4);
    host.feed(c.bytes);
    const relay::ParserSnapshot snapshot = parser_snapshot(host.parser.parser_state());
    EXPECT_EQ(snapshot.state, c.state);
    auto parser = restore_parser_state(make_locked_screen(20, 4), snapshot);
    ASSERT_TRUE(parser) << c.bytes;
    EXPECT_EQ(parser->parser_state(), host.parser.parser_state());
    EXPECT_EQ(parser_snapshot(parser->parser_state()), snapshot);
  }
  // The pending UTF-8 character completes on the restored side.
  Harness host(20, 4);
  host.feed("\xE4\xB8");
  auto shared = make_locked_screen(20, 4);
  auto parser = restore_parser_state(shared, parser_snapshot(host.parser.parser_state()));
  ASSERT_TRUE(parser);
  parser->advance(std::string_view("\xAD"));
  EXPECT_EQ(screen_row_text(shared->screen, 0), "\xE4\xB8\xAD");
}

TEST(ParserSnapshot, RestoredInsideAControlStringDropsItsRest) {
  Harness host(20, 4);
  host.feed("\x1b]52;c;c2VjcmV0\x07\x1bP$q");  // an earlier OSC leaves its bytes in the buffer
  const relay::ParserSnapshot snapshot = parser_snapshot(host.parser.parser_state());
  // A DCS request is open here, and its remainder is to be dropped. The snapshot says so by the
  // overflow flag and a full-length buffer of zeros in place of the earlier OSC's bytes.
  EXPECT_TRUE(snapshot.osc_overflow);
  EXPECT_EQ(snapshot.osc_buffer, std::vector<std::uint8_t>(kMaxOscBytes, 0));  // nothing stale leaves
  auto shared = make_locked_screen(20, 4);
  auto parser = restore_parser_state(shared, snapshot);
  ASSERT_TRUE(parser);
  parser->advance(std::string_view("\"p\x1b\\after"));
  EXPECT_EQ(screen_row_text(shared->screen, 0), "after");
}

TEST(ParserSnapshot, RestoreRefusesInvalidStates) {
  relay::ParserSnapshot csi_with_param;
  csi_with_param.state = relay::ParserState::CsiEntry;
  // CsiEntry is the state before any parameter has been read, so a parameter contradicts it.
  csi_with_param.params = {1};
  auto handle = make_locked_screen(10, 2);
  // A weak pointer does not keep the screen alive, so it expires only if the failed restore let go
  // of the handle moved into it.
  const std::weak_ptr<LockedScreen> watch = handle;
  EXPECT_EQ(restore_parser_state(std::move(handle), csi_with_param).error(),
            SnapshotValidationError::InvalidParserState);
  EXPECT_TRUE(watch.expired());  // the handle was released

  relay::ParserSnapshot too_many;
  too_many.state = relay::ParserState::CsiParam;
  too_many.params.assign(17, 1);
  EXPECT_EQ(restore_parser_state(make_locked_screen(10, 2), too_many).error(),
            SnapshotValidationError::ParserBufferTooLarge);
}

TEST(ScreenSnapshot, SurvivesTheWireEncoding) {
  Harness h(30, 8);
  fill_host(h, 40);
  // An unfinished title leaves the parser inside an OSC string, so the record carries more than an
  // idle parser.
  h.feed("\x1b]2;mid");
  auto screen = export_screen_snapshot(h.screen());
  ASSERT_TRUE(screen);
  auto record = relay::build_terminal_snapshot(*screen, 42, 30, 8, parser_snapshot(h.parser.parser_state()));
  ASSERT_TRUE(record);
  relay::Bytes bytes;
  relay::write_terminal_snapshot(*record, bytes);
  const auto decoded = relay::read_terminal_snapshot(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->second.empty());
  EXPECT_EQ(decoded->first, *record);
  auto imported = import_screen_snapshot(decoded->first.cols, decoded->first.rows, decoded->first.screen);
  ASSERT_TRUE(imported);
  EXPECT_EQ(export_screen_snapshot(*imported), screen);
}

// States where a wrap is pending short of the last column (at the end of a double-width row the
// record cannot say it): the share still starts from them, the joiner showing the host's text and
// cursor.
TEST(ScreenSnapshot, TravelsFromAWrapPendingShortOfTheLastColumn) {
  const std::string twenty(20, 'a');
  // Margins at columns 1 to 20 of 40 make the twentieth character stop at the right margin. In the
  // second case the cursor then moves away, leaving that position only in the saved cursor. A
  // double-width row has room for just 20 characters in 40 columns.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"at the right margin", "\x1b[?69h\x1b[1;20s" + twenty},
      {"saved at the right margin", "\x1b[?69h\x1b[1;20s" + twenty +
                                        "\x1b"
                                        "7\x1b[5;5H"},
      {"at the end of a double-width row", "\x1b#6" + twenty},
  };
  for (const auto& [name, input] : cases) {
    Harness host(40, 6);
    host.feed(input);
    ASSERT_TRUE(screen_invariant_violations(host.screen()).empty()) << name;
    auto screen = export_screen_snapshot(host.screen());
    ASSERT_TRUE(screen) << name << ": " << relay::snapshot_validation_error_text(screen.error());
    auto record =
        relay::build_terminal_snapshot(*screen, 7, 40, 6, parser_snapshot(host.parser.parser_state()));
    ASSERT_TRUE(record) << name;
    relay::Bytes bytes;
    relay::write_terminal_snapshot(*record, bytes);
    const auto decoded = relay::read_terminal_snapshot(bytes);
    ASSERT_TRUE(decoded) << name;
    auto imported = import_screen_snapshot(40, 6, decoded->first.screen);
    ASSERT_TRUE(imported) << name;
    Harness joiner(40, 6);
    joiner.screen() = std::move(*imported);
    EXPECT_TRUE(screen_invariant_violations(joiner.screen()).empty()) << name;
    // Text and cursor positions are compared, not the pending wrap itself, which the record cannot
    // hold for the double-width row.
    EXPECT_EQ(joiner.screen_text(), host.screen_text()) << name;
    EXPECT_EQ(joiner.grid().row, host.grid().row) << name;
    EXPECT_EQ(joiner.grid().col, host.grid().col) << name;
    EXPECT_EQ(joiner.grid().saved.col, host.grid().saved.col) << name;
  }
}

}  // namespace
}  // namespace velbrin::vt
