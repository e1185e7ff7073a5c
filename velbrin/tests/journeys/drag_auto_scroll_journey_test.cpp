// A user drags a selection above the top of a pane whose program prints nothing and holds it
// there: the pane's history scrolls back under the pointer until the pointer comes back inside,
// and the selection takes in each line that scrolls into view, on the native surface and on the
// portable renderer alike.

#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/journey_names.h"

namespace {

// 200 numbered lines, then nothing more.
std::string idle_history_program(const std::filesystem::path& folder) {
  return write_program(folder / "idle_history.sh",
                       "#!/bin/sh\n"
                       "i=0; while [ $i -lt 200 ]; do echo line $i; i=$((i+1)); done\n"
                       "touch '" +
                           (folder / "started").string() +
                           "'\n"
                           "exec sleep 1000\n")
      .string();
}

// The upper half of the pane's rows right of the side panel: the cursor's blink on the last row
// changes nothing there.
Rect upper_rows(const Shot& shot) { return Rect{360, 80, shot.width - 390, (shot.height - 210) / 2}; }

// Presses at the foot of `rows` and drags up to their middle, the button kept down: a selection
// is being made.
void start_selection_drag(Journey& journey, const Rect& rows, int x) {
  journey.move_pointer(x, rows.y + rows.height);
  std::this_thread::sleep_for(200ms);
  journey.button(1, true);
  std::this_thread::sleep_for(100ms);
  journey.move_pointer(x, rows.y + rows.height / 2);
  std::this_thread::sleep_for(100ms);
}

class DragAutoScrollJourney : public ::testing::TestWithParam<RenderPath> {};

TEST_P(DragAutoScrollJourney, ASelectionHeldAboveAnIdlePaneScrollsItsHistoryUntilItComesBack) {
  TempFolder scratch;
  Journey journey(JourneyOptions{.shell = idle_history_program(scratch.path()),
                                 .environment = {{"VELBRIN_NATIVE_TERMINAL", GetParam().native_switch}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "started"); }))
      << journey.log();
  const Shot live = journey.settled_shot(upper_rows);
  const Rect rows = upper_rows(live);
  const int x = rows.x + rows.width / 2;

  start_selection_drag(journey, rows, x);
  // Above the pane, on the window's caption, and held there: the selection's highlight is drawn
  // at once, and then the rows under it move on while the pointer stays.
  journey.move_pointer(x, 20);
  std::this_thread::sleep_for(300ms);
  const Shot held = journey.shot("drag-held-above");
  std::this_thread::sleep_for(700ms);
  EXPECT_GT(count_changed(held, journey.shot("drag-held-longer"), rows), 0)
      << "the view did not scroll back while the drag was held above the pane\n"
      << journey.log();

  // Back inside, the view holds still.
  journey.move_pointer(x, rows.y + rows.height / 2);
  const Shot inside = journey.settled_shot(upper_rows);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(count_changed(inside, journey.shot(), rows), 0) << "the view scrolled on with the pointer inside";
  journey.button(1, false);
}

// The text is "line 0" to "line N", one a line, with none left out.
bool numbered_lines_from_the_first(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    if (line != "line " + std::to_string(count)) return false;
    ++count;
  }
  return count > 1;
}

TEST_P(DragAutoScrollJourney, ASelectionHeldAboveThePaneCopiesEveryLineScrolledIntoView) {
  TempFolder scratch;
  Journey journey(JourneyOptions{.shell = idle_history_program(scratch.path()),
                                 .environment = {{"VELBRIN_NATIVE_TERMINAL", GetParam().native_switch}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "started"); }))
      << journey.log();
  const Rect rows = upper_rows(journey.settled_shot(upper_rows));
  const int x = rows.x + rows.width / 2;

  start_selection_drag(journey, rows, x);
  // Up to the window's top left corner, left of the pane's first column, and held there until the
  // view stands still at the history's first line.
  journey.move_pointer(20, 20);
  Shot before = journey.shot();
  const bool still = eventually(
      [&] {
        std::this_thread::sleep_for(500ms);
        Shot now = journey.shot();
        const bool same = count_changed(before, now, rows) == 0;
        before = std::move(now);
        return same;
      },
      kHangDeadline);
  journey.button(1, false);
  ASSERT_TRUE(still) << "the view kept scrolling under the held drag\n" << journey.log();

  std::optional<std::string> primary;
  EXPECT_TRUE(eventually(
      [&] {
        primary = selection_text(journey.display(), XA_PRIMARY);
        return primary && numbered_lines_from_the_first(*primary);
      },
      kHangDeadline))
      << "the copy is " << escaped(primary.value_or("(nothing)")) << "\n"
      << journey.log();
}

INSTANTIATE_TEST_SUITE_P(Renderers, DragAutoScrollJourney, ::testing::ValuesIn(kRenderPaths),
                         [](const auto& info) { return std::string(short_name(info.param)); });

}  // namespace
