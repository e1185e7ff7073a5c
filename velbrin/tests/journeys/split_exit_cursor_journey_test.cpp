// A user ends the program of one pane of a split with Ctrl+D: the split closes, and the pane that
// is left shows its cursor at once, before any key is pressed.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

// Every pane: a steady block cursor (no blink between shots) after a short prompt, then `cat`,
// which ends at Ctrl+D. Each start leaves a file of its own in `folder`.
std::string prompt_program(const std::filesystem::path& folder) {
  return write_program(folder / "prompt.sh",
                       "#!/bin/sh\n"
                       "printf '\\033[2 q\\033[2J\\033[Hready> '\n"
                       "touch '" +
                           folder.string() +
                           "/started-'$$\n"
                           "exec cat > /dev/null\n")
      .string();
}

int started(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    count += entry.path().filename().string().starts_with("started-") ? 1 : 0;
  return count;
}

// Pixels in the accent colour, which the cursor's block is drawn in, in the left or right half of
// the panes' rows (the tab bar's focus mark above them is left out).
int cursor_pixels(const Shot& shot, bool left) {
  const Rgb accent = rgb_of(velbrin::theme::default_theme_colors().color(ThemeSlot::accent));
  constexpr int kBelowTabBar = 90;
  constexpr int kAboveStatusBar = 30;
  const int half = shot.width / 2;
  return count_near(shot,
                    Rect{left ? 0 : half, kBelowTabBar, half, shot.height - kBelowTabBar - kAboveStatusBar},
                    static_cast<unsigned char>(accent.r), static_cast<unsigned char>(accent.g),
                    static_cast<unsigned char>(accent.b), 6);
}

TEST(SplitExitCursorJourney, ThePaneLeftWhenASplitsProgramEndsShowsItsCursorWithoutAKey) {
  TempFolder scratch;
  Journey journey(JourneyOptions{.shell = prompt_program(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return started(scratch.path()) == 1; })) << journey.log();
  // The first pane's cursor lies in the left half of the window, beside the side panel.
  int alone = 0;
  ASSERT_TRUE(
      eventually([&] { return (alone = cursor_pixels(journey.settled_shot(), true)) > 50; }, kHangDeadline))
      << "the first pane's cursor is not drawn: " << alone << " pixels";
  journey.shot("split-exit-cursor-alone");

  journey.chord({XK_Control_L, XK_backslash});
  ASSERT_TRUE(eventually([&] { return started(scratch.path()) == 2 && journey.children_named("cat") == 2; },
                         kHangDeadline));
  journey.settled_shot();
  journey.shot("split-exit-cursor-split");

  // Ctrl+D ends the new pane's `cat`; its split closes.
  journey.chord({XK_Control_L, XK_d});
  ASSERT_TRUE(eventually([&] { return journey.log().find("reaping exited session") != std::string::npos; },
                         kHangDeadline))
      << journey.log();
  // The pane left fills the window again with its cursor where it was; the ended pane's, on the
  // right, is gone.
  int left = 0, right = 0;
  EXPECT_TRUE(eventually(
      [&] {
        const Shot shot = journey.shot();
        left = cursor_pixels(shot, true);
        right = cursor_pixels(shot, false);
        return left >= alone * 3 / 4 && right < 8;
      },
      5s))
      << "the pane left shows " << left << " cursor pixels (" << alone
      << " before the split), the right half " << right;
  journey.shot("split-exit-cursor-left");
}

}  // namespace
