// Split panes all shown through the window's native surface: each visible pane, focused or not,
// lies under the surface's shape and is drawn by it with the portable renderer's pixels, and a
// split, a focus change and a close leave no pane blank or stale.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "support/journey.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using velbrin::journeys::count_changed;
using velbrin::journeys::count_near;
using velbrin::journeys::escaped;
using velbrin::journeys::file_bytes;
using velbrin::journeys::Journey;
using velbrin::journeys::JourneyOptions;
using velbrin::journeys::Rect;
using velbrin::journeys::Shot;
using velbrin::testing_support::eventually;
using velbrin::testing_support::TempFolder;

// Each pane's program takes the next number: pane 1 prints a red block, pane 2 a green one, pane 3
// a blue one, with a steady cursor (no blink between shots), then records what it reads.
std::string numbered_program(const std::filesystem::path& folder) {
  const std::string at = folder.string();
  return velbrin::journeys::write_program(folder / "pane.sh",
                                          "#!/bin/sh\n"
                                          "n=1; while ! mkdir '" +
                                              at +
                                              "/pane'$n 2>/dev/null; do n=$((n+1)); done\n"
                                              "case $n in 1) c=41;; 2) c=42;; *) c=44;; esac\n"
                                              "printf '\\033[2 q\\033[2J\\033[H'\n"
                                              "printf '\\033[%sm%24s\\033[0m\\r\\n' $c ''\n"
                                              "printf 'pane %s \\033[1mbold\\033[0m\\r\\n' $n\n"
                                              "touch '" +
                                              at +
                                              "/ready'$n\n"
                                              "exec cat > '" +
                                              at + "/received'$n\n")
      .string();
}

struct Colour {
  const char* name;
  unsigned char r, g, b;
};
// The default theme's red, green and blue backgrounds.
constexpr std::array<Colour, 3> kColours{
    {{"red", 205, 49, 49}, {"green", 13, 188, 121}, {"blue", 36, 114, 200}}};
// A block of 24 cells is well over this many pixels; a stale one is left far above none.
constexpr int kBlock = 2000;

int colour_in(const Shot& shot, const Rect& area, const Colour& colour) {
  return count_near(shot, area, colour.r, colour.g, colour.b, 12);
}

// The native surface shows exactly `panes` rectangles and the panes `shown` (by number) each in a
// rectangle of its own, with no other pane's colour anywhere in the window.
::testing::AssertionResult shows_panes(Journey& journey, std::size_t panes, const std::vector<int>& shown) {
  const std::vector<Rect> rects = journey.mapped_children();
  if (rects.size() != panes)
    return ::testing::AssertionFailure() << rects.size() << " rectangles on the native surface";
  const Shot shot = journey.shot();
  const std::vector<Window> surfaces = journey.mapped_child_windows();
  if (surfaces.size() != 1) return ::testing::AssertionFailure() << surfaces.size() << " surfaces";
  // What the surface's own window holds, not only what the screen shows there.
  const Shot surface = journey.shot_of(surfaces.front());
  std::vector<bool> taken(rects.size(), false);
  for (std::size_t i = 0; i < kColours.size(); ++i) {
    const Colour& colour = kColours[i];
    const bool wanted = std::ranges::find(shown, static_cast<int>(i) + 1) != shown.end();
    const int anywhere = colour_in(shot, {0, 0, shot.width, shot.height}, colour);
    if (!wanted) {
      if (anywhere > kBlock / 4)
        return ::testing::AssertionFailure() << anywhere << " pixels of a stale " << colour.name;
      continue;
    }
    const auto in =
        std::ranges::find_if(rects, [&](const Rect& rect) { return colour_in(shot, rect, colour) > kBlock; });
    if (in == rects.end())
      return ::testing::AssertionFailure() << "no native rectangle shows the " << colour.name << " pane";
    const auto index = static_cast<std::size_t>(in - rects.begin());
    if (taken[index]) return ::testing::AssertionFailure() << "two panes in one rectangle";
    taken[index] = true;
    const Rect& rect = *in;
    if (colour_in(surface, rect, colour) < kBlock)
      return ::testing::AssertionFailure() << "the " << colour.name << " pane is not the surface's drawing";
  }
  return ::testing::AssertionSuccess();
}

// One pane, then a split beside it and a split below the new one: three panes, the third focused.
::testing::AssertionResult three_panes(Journey& journey, const std::filesystem::path& folder) {
  if (auto shown = journey.shown(); !shown) return shown;
  if (auto opened = journey.open_tab([&] { return std::filesystem::exists(folder / "ready1"); }); !opened)
    return opened;
  journey.chord({XK_Control_L, XK_backslash});
  if (!eventually([&] { return std::filesystem::exists(folder / "ready2"); }, 20s))
    return ::testing::AssertionFailure() << "the split beside never started\n" << journey.log();
  journey.chord({XK_Control_L, XK_Shift_L, XK_backslash});
  if (!eventually([&] { return std::filesystem::exists(folder / "ready3"); }, 20s))
    return ::testing::AssertionFailure() << "the split below never started\n" << journey.log();
  return ::testing::AssertionSuccess();
}

TEST(NativePanesJourney, EverySplitPaneIsDrawnByTheNativeSurface) {
  TempFolder scratch;
  Journey journey(JourneyOptions{.shell = numbered_program(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "ready1"); }));
  std::string why;
  const auto showing = [&](std::size_t panes, const std::vector<int>& shown) {
    const ::testing::AssertionResult result = shows_panes(journey, panes, shown);
    why = result.message();
    return static_cast<bool>(result);
  };
  ASSERT_TRUE(eventually([&] { return showing(1, {1}); }, 20s)) << why << "\n" << journey.log();

  journey.chord({XK_Control_L, XK_backslash});
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(scratch.path() / "ready2"); }, 20s));
  EXPECT_TRUE(eventually([&] { return showing(2, {1, 2}); }, 20s)) << "two panes side by side: " << why;
  journey.shot("native-panes-two");

  journey.chord({XK_Control_L, XK_Shift_L, XK_backslash});
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(scratch.path() / "ready3"); }, 20s));
  EXPECT_TRUE(eventually([&] { return showing(3, {1, 2, 3}); }, 20s)) << "three panes: " << why;
  journey.shot("native-panes-three");

  // The focus goes to the first pane, which gets the keys; every pane stays shown as it was.
  journey.chord({XK_Alt_L, XK_Left});
  journey.type("one\n");
  EXPECT_TRUE(eventually([&] { return file_bytes(scratch.path() / "received1") == "one\n"; }, 20s))
      << escaped(file_bytes(scratch.path() / "received1"));
  EXPECT_TRUE(eventually([&] { return showing(3, {1, 2, 3}); }, 20s)) << "after the focus change: " << why;

  // Closed, the first pane leaves nothing of its picture behind.
  journey.chord({XK_Control_L, XK_Shift_L, XK_w});
  EXPECT_TRUE(eventually(
      [&] {
        return showing(2, {2, 3});
      },
      20s))
      << "after the close: " << why << "\n"
      << journey.log();
  // The window's own parts (tab strips, status bar) follow on the interface thread.
  journey.settled_shot();
  journey.shot("native-panes-closed");
  EXPECT_TRUE(journey.running()) << journey.log();
}

TEST(NativePanesJourney, SplitPanesOnTheNativeSurfaceShowThePortablePixels) {
  TempFolder native_folder;
  TempFolder portable_folder;
  std::vector<Rect> panes;
  Shot native_shot;
  {
    Journey journey(JourneyOptions{.shell = numbered_program(native_folder.path())});
    ASSERT_TRUE(three_panes(journey, native_folder.path()));
    ASSERT_TRUE(eventually([&] { return shows_panes(journey, 3, {1, 2, 3}); }, 20s)) << journey.log();
    panes = journey.mapped_children();
    native_shot = journey.settled_shot();
  }
  Journey journey(JourneyOptions{.shell = numbered_program(portable_folder.path()),
                                 .environment = {{"VELBRIN_NATIVE_TERMINAL", "0"}}});
  ASSERT_TRUE(three_panes(journey, portable_folder.path()));
  for (const Rect& pane : panes) {
    int differing = -1;
    EXPECT_TRUE(eventually(
        [&] {
          const Shot portable = journey.shot();
          if (portable.width != native_shot.width || portable.height != native_shot.height) return false;
          differing = count_changed(portable, native_shot, pane);
          return differing == 0;
        },
        20s))
        << "the pane at " << pane.x << "," << pane.y << " " << pane.width << "x" << pane.height << ": "
        << differing << " pixels differ from the portable renderer's";
  }
  journey.shot("native-panes-portable");
}

}  // namespace
