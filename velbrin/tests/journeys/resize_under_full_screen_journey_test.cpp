// A user resizes the window while a full-screen program runs, then quits the program: the shell's
// next output comes after its last line, as before the program started, and overwrites nothing.

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

// The size the pane's program last saw, "rows columns".
std::string size_seen(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string size;
  std::getline(in, size);
  return size;
}

std::vector<std::string> non_empty_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(ResizeUnderFullScreenJourney, QuittingAfterTheWindowWasResizedPutsTheShellsNextLineAfterItsLast) {
  TempFolder scratch;
  const std::filesystem::path folder = scratch.path();
  // Output, then a full-screen screen that waits while the window is resized, then back.
  const std::string shell =
      write_program(folder / "program.sh",
                    "#!/bin/bash\n"
                    "seq 1 60\n"
                    "echo '$ full-screen'\n"
                    "printf '\\033[?1049h\\033[H\\033[2Jfull screen'\n"
                    "while [ ! -e '" +
                        (folder / "resized").string() +
                        "' ]; do\n"
                        "  stty size > '" +
                        (folder / "size.new").string() +
                        "'\n"
                        "  mv '" +
                        (folder / "size.new").string() + "' '" + (folder / "size").string() +
                        "'\n"
                        "  sleep 0.05\n"
                        "done\n"
                        "printf '\\033[?1049l'\n"
                        "echo after\n"
                        "touch '" +
                        (folder / "done").string() +
                        "'\n"
                        "while :; do sleep 1 & wait $!; done\n")
          .string();
  Journey journey(JourneyOptions{.shell = shell});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return !size_seen(folder / "size").empty(); })) << journey.log();
  const std::string first = size_seen(folder / "size");
  const std::optional<Window> window = journey.window();
  const std::optional<Rect> start = journey.geometry();
  ASSERT_TRUE(window && start);

  XResizeWindow(journey.display(), *window, static_cast<unsigned>(start->width),
                static_cast<unsigned>(start->height - 300));
  XSync(journey.display(), False);
  ASSERT_TRUE(eventually([&] { return size_seen(folder / "size") != first; }, kHangDeadline))
      << "the shorter window did not reach the program\n"
      << journey.log();
  XResizeWindow(journey.display(), *window, static_cast<unsigned>(start->width),
                static_cast<unsigned>(start->height));
  XSync(journey.display(), False);
  ASSERT_TRUE(eventually([&] { return size_seen(folder / "size") == first; }, kHangDeadline))
      << "the window's first size did not come back: " << size_seen(folder / "size") << "\n"
      << journey.log();
  std::ofstream(folder / "resized").put('\n');
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(folder / "done"); }, kHangDeadline))
      << journey.log();

  // The program touched "done" after writing its last line, which the pane may parse a moment
  // later on a busy machine.
  ASSERT_TRUE(journey.idle()) << journey.log();

  // What the pane shows, as a select-all copies it.
  journey.chord({XK_Control_L, XK_Shift_L, XK_a});
  journey.chord({XK_Control_L, XK_Shift_L, XK_c});
  const Atom clipboard = XInternAtom(journey.display(), "CLIPBOARD", False);
  std::vector<std::string> lines;
  EXPECT_TRUE(eventually(
      [&] {
        lines = non_empty_lines(selection_text(journey.display(), clipboard).value_or(""));
        return lines.size() >= 3 && lines.back() == "after";
      },
      kHangDeadline))
      << escaped(lines.empty() ? "(nothing)" : lines.back()) << "\n"
      << journey.log();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "60");
  EXPECT_EQ(lines[lines.size() - 2], "$ full-screen");
  journey.shot("resize-under-full-screen");
}

}  // namespace
