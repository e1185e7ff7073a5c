// A user splits the window, types into the left pane, then right-clicks the right one and picks
// Paste from its menu: the text on the clipboard reaches the right pane's program, the one the
// menu was opened on, and the left pane's program gets nothing more. On the native surface and
// the portable renderer alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/clipboard_owner.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::ClipboardOwner;
using velbrin::journeys::write_program;

// Each pane's program records what it reads: the first to start into `first`, the next into
// `second`.
std::string two_recording_shell(const std::filesystem::path& folder) {
  const std::string dir = folder.string();
  return write_program(folder / "two-recording-shell",
                       "#!/bin/sh\nif mkdir '" + dir + "/first-taken' 2>/dev/null; then name=first; else " +
                           "name=second; fi\nstty raw -echo\nexec cat >> '" + dir + "/'$name\n")
      .string();
}

void paste_from_the_right_panes_menu(const RenderPath& path) {
  TempFolder scratch;
  const auto first = scratch.path() / "first";
  const auto second = scratch.path() / "second";
  Journey journey(JourneyOptions{.shell = two_recording_shell(scratch.path()),
                                 .environment = {{"VELBRIN_NATIVE_TERMINAL", path.native_switch}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(first); }));
  journey.chord({XK_Control_L, XK_backslash});
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(second); }, kHangDeadline)) << journey.log();
  const std::optional<Rect> window = journey.geometry();
  ASSERT_TRUE(window);

  // The panes share the width right of the side panel; these points lie well inside each.
  const int left_x = window->width * 45 / 100, right_x = window->width * 80 / 100;
  const int y = window->height / 3;
  ASSERT_TRUE(journey.idle()) << journey.log();
  journey.click(left_x, y);
  journey.type("a");
  ASSERT_TRUE(eventually([&] { return file_bytes(first) == "a"; }, kHangDeadline))
      << "the left pane's program received \"" << escaped(file_bytes(first)) << "\", the right's \""
      << escaped(file_bytes(second)) << "\"\n"
      << journey.log();

  ClipboardOwner owner(journey.display_name(), "copied words");
  ASSERT_TRUE(owner.owns());
  // The menu opens down and right of the click; Paste is its third row.
  const Rect under_menu{right_x + 4, y + 4, 100, 60};
  const Shot before = journey.settled_shot([&](const Shot&) { return under_menu; });
  journey.click(right_x, y, 3);
  ASSERT_TRUE(drawn_in(journey, before, under_menu, 3000));
  journey.click(right_x + 60, y + 78);

  ASSERT_TRUE(
      eventually([&] { return !file_bytes(second).empty() || file_bytes(first) != "a"; }, kHangDeadline))
      << journey.log();
  ASSERT_TRUE(journey.idle()) << journey.log();
  journey.shot(std::string("pane_menu_paste_") + velbrin::journeys::short_name(path));
  EXPECT_EQ(file_bytes(second), "copied words")
      << "the right pane's program received \"" << escaped(file_bytes(second)) << "\"";
  EXPECT_EQ(file_bytes(first), "a") << "the left pane's program received \"" << escaped(file_bytes(first))
                                    << "\"";
}

TEST(PaneMenuPasteJourney, PasteFromTheMenuOfAPaneWithoutTheKeyboardReachesThatPanesProgram) {
  for (const RenderPath& path : kRenderPaths) {
    SCOPED_TRACE(path.name);
    paste_from_the_right_panes_menu(path);
  }
}

}  // namespace
