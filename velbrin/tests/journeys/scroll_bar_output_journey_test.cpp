// Output that comes while nothing else happens moves the pane's scroll bar: the thumb a user sees
// after the output is the one any later message would show, on the native surface and on the
// portable renderer alike.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/journey_names.h"

namespace {

// 200 lines of history, then 80 more once the test's file `go` appears; no key reaches it.
std::string late_output_program(const std::filesystem::path& folder) {
  const std::string started = (folder / "started").string();
  const std::string go = (folder / "go").string();
  const std::string printed = (folder / "printed").string();
  return write_program(folder / "late_output.sh",
                       "#!/bin/sh\n"
                       "i=0; while [ $i -lt 200 ]; do echo line $i; i=$((i+1)); done\n"
                       "touch '" +
                           started +
                           "'\n"
                           "while [ ! -e '" +
                           go +
                           "' ]; do sleep 0.1; done\n"
                           "i=0; while [ $i -lt 80 ]; do echo more $i; i=$((i+1)); done\n"
                           "touch '" +
                           printed +
                           "'\n"
                           "exec sleep 1000\n")
      .string();
}

// The window's right half: the scroll bar at the pane's right edge, and none of the lines' text.
Rect right_half(const Shot& shot) { return Rect{shot.width / 2, 0, shot.width / 2, shot.height}; }

class ScrollBarOutputJourney : public ::testing::TestWithParam<RenderPath> {};

TEST_P(ScrollBarOutputJourney, TheThumbFollowsOutputThatNoMessageCameWith) {
  TempFolder scratch;
  Journey journey(JourneyOptions{.shell = late_output_program(scratch.path()),
                                 .environment = {{"VELBRIN_NATIVE_TERMINAL", GetParam().native_switch}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "started"); }))
      << journey.log();
  const Shot before = journey.settled_shot(right_half);

  std::ofstream(scratch.path() / "go").put('\n');
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(scratch.path() / "printed"); }, kHangDeadline));
  std::this_thread::sleep_for(500ms);
  const Shot printed = journey.settled_shot(right_half);
  journey.shot("thumb-after-output");

  // Any message: the window's step after it looks at the scroll bar again.
  journey.tap(XK_Shift_L);
  std::this_thread::sleep_for(500ms);
  const Shot later = journey.settled_shot(right_half);

  EXPECT_GT(count_changed(before, later, right_half(later)), 0) << "80 more lines move the thumb";
  EXPECT_EQ(count_changed(printed, later, right_half(later)), 0)
      << "the thumb shown after the output was stale until another message came";
}

INSTANTIATE_TEST_SUITE_P(Renderers, ScrollBarOutputJourney, ::testing::ValuesIn(kRenderPaths),
                         [](const auto& info) { return std::string(short_name(info.param)); });

}  // namespace
