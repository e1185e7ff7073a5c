/*
 * Checks which cells the selective and plain erases clear, what a soft reset restores, and that
 * origin mode is saved and restored with the cursor. The table cases each give the bytes to feed,
 * the text expected afterwards and the cursor's final row and column, counted from zero. In
 * "restored_on", for example, the region starts at row 5, so once origin mode is back CSI 1;1 H
 * lands on row 4 and writing the O leaves the cursor in column 1. The tests at the end use a
 * Harness to look at modes, attributes and the snapshot, which the text of a screen does not show.
 */
#include <gtest/gtest.h>

#include "screen_case.h"
#include "vt/screen_snapshot.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;
using testing::ScreenCase;
using testing::ScreenTable;
using testing::text_at;

// Characters written after CSI 1 " q are protected from the selective erases (CSI ? J, CSI ? K)
// and from nothing else.
INSTANTIATE_TEST_SUITE_P(
    SelectiveErase, ScreenTable,
    ::testing::Values(
        ScreenCase{"display_keeps_protected", "ab\x1b[1\"qCD\x1b[0\"qef\x1b[?2J", {"  CD"}, 0, 6},
        ScreenCase{"display_below", "ab\x1b[1\"qC\x1b[2\"qd\r\nxy\x1b[1;2H\x1b[?J", {"a C"}, 0, 1},
        ScreenCase{"line_to_the_end", "ab\x1b[1\"qCD\x1b[2\"qef\x1b[1;4H\x1b[?K", {"abCD"}, 0, 3},
        ScreenCase{"line_to_the_cursor", "ab\x1b[1\"qCD\x1b[\"qef\x1b[1;6H\x1b[?1K", {"  CD"}, 0, 5},
        ScreenCase{"whole_line", "ab\x1b[1\"qC\x1b[\"qd\x1b[?2K", {"  C"}, 0, 4},
        ScreenCase{"plain_erase_ignores_protection", "\x1b[1\"qAB\x1b[2J", {}, 0, 2},
        ScreenCase{"reset_rendition_keeps_protection", "\x1b[1\"q\x1b[0mAB\x1b[?2J", {"AB"}, 0, 2}),
    testing::screen_case_name);

// CSI ! p returns the modes, region, character sets, rendition and saved cursor to their
// initial state without moving the cursor or touching the screen.
INSTANTIATE_TEST_SUITE_P(
    SoftReset, ScreenTable,
    ::testing::Values(ScreenCase{"modes_and_character_sets", "\x1b[5;10r\x1b[?6h\x1b)0\x0e\x1b[!pq",
                                 text_at(4, 0, "q"), 4, 1},
                      ScreenCase{"insert_mode_off", "abc\x1b[4h\x1b[!p\x1b[1;1HX", {"Xbc"}, 0, 1},
                      ScreenCase{"region_full", "top\x1b[2;10r\x1b[!p\x1b[24;1H\nX", text_at(23, 0, "X"), 23,
                                 1},
                      ScreenCase{"protection_off", "\x1b[1\"q\x1b[!pAB\x1b[?2J", {}, 0, 2},
                      ScreenCase{"saved_cursor_home",
                                 "\x1b[5;5H\x1b"
                                 "7\x1b[!p\x1b"
                                 "8",
                                 {},
                                 0,
                                 0}),
    testing::screen_case_name);

// DECSC saves origin mode with the cursor; DECRC brings it back.
INSTANTIATE_TEST_SUITE_P(SavedOriginMode, ScreenTable,
                         ::testing::Values(ScreenCase{"restored_on",
                                                      "\x1b[5;10r\x1b[?6h\x1b"
                                                      "7\x1b[?6l\x1b"
                                                      "8\x1b[1;1HO",
                                                      text_at(4, 0, "O"), 4, 1},
                                           ScreenCase{"restored_off",
                                                      "\x1b[5;10r\x1b"
                                                      "7\x1b[?6h\x1b"
                                                      "8\x1b[1;1HO",
                                                      {"O"},
                                                      0,
                                                      1}),
                         testing::screen_case_name);

TEST(SoftReset, ShowsTheCursorAndResetsKeyModes) {
  Harness h;
  // Hides the cursor, turns application cursor keys on and autowrap off, and sets a red pen, so
  // that each expectation below depends on the reset that follows.
  h.feed("\x1b[?25l\x1b[?1h\x1b[?7l\x1b[31m\x1b[!p");
  EXPECT_TRUE(h.screen().cursor_visible);
  EXPECT_FALSE(h.screen().app_cursor_keys);
  EXPECT_TRUE(h.screen().autowrap);
  EXPECT_EQ(h.grid().pen, Pen{});
}

TEST(SelectiveErase, ProtectionIsNoRenditionAndErasedCellsLoseIt) {
  Harness h;
  h.feed("\x1b[1\"qA");
  // Exact equality, not a bit test: protection must bring no other attribute with it.
  EXPECT_EQ(h.grid().at(0, 0).attrs, attrs::PROTECTED);
  h.feed("\x1b[2J");
  // Protection is never switched off in this input, so a match with blank_cell() also shows that
  // the erase does not mark the cells it blanks.
  EXPECT_EQ(h.grid().at(0, 0), blank_cell());
}

TEST(SelectiveErase, ProtectedCellsStillMakeAValidSnapshot) {
  Harness h;
  // ESC 7 saves the cursor while protection is on, so the export meets it in the saved state as
  // well as in the cell. The literal is split because a hex escape would otherwise take in the 7
  // as another digit.
  h.feed(
      "\x1b[1\"qA\x1b"
      "7");
  const auto snapshot = export_screen_snapshot(h.screen());
  // Stops the test here if the export fails, before the empty optional is dereferenced.
  ASSERT_TRUE(snapshot.has_value());
  // The exported cell carries no attributes at all: the protected bit stays out of the snapshot.
  EXPECT_EQ(snapshot->primary.cells[0].attrs, 0);
}

}  // namespace
}  // namespace velbrin::vt
