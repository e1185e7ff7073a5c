/*
 * Exercises the stamps that tell a reader which rows have changed: the reader keeps a clock value
 * and later asks about a row against it. The first test drives a bare RowDamage, the second
 * assigns one grid over another, and the third edits a whole TerminalScreen. Each takes its clock
 * value before the change it wants to catch, because only later changes count against that value.
 */
#include "vt/row_damage.h"

#include <gtest/gtest.h>

#include "vt/control.h"
#include "vt/edit.h"
#include "vt/reflow.h"
#include "vt/screen.h"

namespace velbrin::vt {
namespace {

TEST(RowDamage, ReadersSeeEveryChangeAfterTheClockTheyKept) {
  RowDamage damage;
  damage.resize(3);
  const std::uint64_t first_reader = damage.clock();
  damage.touch(1);
  const std::uint64_t second_reader = damage.clock();
  damage.touch(2);
  EXPECT_FALSE(damage.changed_since(0, first_reader));
  EXPECT_TRUE(damage.changed_since(1, first_reader));
  EXPECT_TRUE(damage.changed_since(2, first_reader));
  EXPECT_FALSE(damage.changed_since(1, second_reader)) << "one reader's look takes nothing from another";
  EXPECT_TRUE(damage.changed_since(2, second_reader));
  EXPECT_TRUE(damage.changed_since(7, damage.clock())) << "a row the stamps do not know counts as changed";
  damage.touch_all();
  EXPECT_TRUE(damage.changed_since(0, second_reader));
}

TEST(RowDamage, AGridAssignedOverAnotherCountsAsEveryRowChanged) {
  ScreenGrid grid = new_screen_grid(10, 4);
  grid.row_cells(1)[0].ch = U'x';
  const std::uint64_t seen = grid.damage.clock();
  EXPECT_FALSE(grid.damage.changed_since(0, seen));
  // A fresh grid has a fresh clock, lower than what the reader saw: assignment must carry it on.
  grid = new_screen_grid(10, 4);
  for (std::uint16_t r = 0; r < 4; ++r) EXPECT_TRUE(grid.damage.changed_since(r, seen)) << r;
  const std::uint64_t after = grid.damage.clock();
  // A const source can only be copied, while the temporary above could be moved from, so both ways
  // of assigning are held to the same rule.
  const ScreenGrid copy = new_screen_grid(10, 4);
  grid = copy;
  EXPECT_TRUE(grid.damage.changed_since(3, after));
}

TEST(RowDamage, WritesReflowsFillsAndResetsStampTheRowsTheyChange) {
  TerminalScreen screen = new_terminal_screen(20, 5);
  ScreenGrid& grid = screen.primary;
  std::uint64_t seen = grid.damage.clock();
  grid.row = 3;
  screen_print(screen, U'a');
  // Stamps are kept by storage row, so screen row r is looked up through row_map. Only row 3,
  // where the cursor was put, may count as changed.
  for (std::uint16_t r = 0; r < 5; ++r)
    EXPECT_EQ(grid.damage.changed_since(grid.row_map[r], seen), r == 3) << r;
  // Taken afresh before each step, or the stamps of the step before would satisfy the next check.
  seen = screen.primary.damage.clock();
  reflow_screen(screen, 20, 5);
  EXPECT_TRUE(screen.primary.damage.changed_since(screen.primary.row_map[0], seen))
      << "a reflow rebuilds the grid";
  seen = screen.primary.damage.clock();
  fill_with_alignment_pattern(screen);
  EXPECT_TRUE(screen.primary.damage.changed_since(screen.primary.row_map[4], seen));
  seen = screen.primary.damage.clock();
  full_reset(screen);
  EXPECT_TRUE(screen.primary.damage.changed_since(screen.primary.row_map[2], seen));
}

}  // namespace
}  // namespace velbrin::vt
