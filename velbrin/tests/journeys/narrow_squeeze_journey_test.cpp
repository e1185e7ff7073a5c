// A user shrinks the window until the pane is too narrow for the line of Chinese text the program
// printed, then gives it its size back: the text is drawn two columns a character again, as it
// was, not squeezed into one column each.

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/journey.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using velbrin::journeys::bounding_box;
using velbrin::journeys::Journey;
using velbrin::journeys::JourneyOptions;
using velbrin::journeys::kHangDeadline;
using velbrin::journeys::pixel;
using velbrin::journeys::Rect;
using velbrin::journeys::Shot;
using velbrin::journeys::tty_sizes_in;
using velbrin::journeys::write_program;
using velbrin::testing_support::eventually;
using velbrin::testing_support::TempFolder;

// Prints eight ideographs in amber once and never again; notes each size its terminal takes.
std::string printing_program(const fs::path& folder) {
  const std::string sizes = (folder / "sizes").string();
  return write_program(
             folder / "print.sh",
             "#!/bin/bash\n"
             "trap \"stty size >> '" +
                 sizes +
                 "'\" WINCH\n"
                 "printf '\\033[38;2;250;190;0m\\xe4\\xb8\\xad\\xe5\\xad\\x97\\xe4\\xb8\\xad\\xe5\\xad\\x97"
                 "\\xe4\\xb8\\xad\\xe5\\xad\\x97\\xe4\\xb8\\xad\\xe5\\xad\\x97\\033[0m\\r\\n'\n"
                 "stty size >> '" +
                 sizes +
                 "'\n"
                 "while :; do sleep 1 & wait $!; done\n")
      .string();
}

// Where the amber text is drawn.
std::optional<Rect> amber_text(const Shot& shot) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    const auto p = pixel(shot, x, y);
    return std::abs(p.r - 250) < 60 && std::abs(p.g - 190) < 60 && p.b < 80;
  });
}

TEST(NarrowSqueezeJourney, WideCharactersTakeTwoColumnsAgainAfterThePaneWasSqueezedBelowTheirWidth) {
  TempFolder scratch;
  const fs::path sizes = scratch.path() / "sizes";
  Journey journey(JourneyOptions{.shell = printing_program(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return !tty_sizes_in(sizes).empty(); }));
  std::optional<Rect> before;
  ASSERT_TRUE(
      eventually([&] { return (before = amber_text(journey.shot())) && before->width > 100; }, kHangDeadline))
      << journey.log();
  journey.shot("narrow-squeeze-before");

  const std::optional<Window> window = journey.window();
  const std::optional<Rect> start = journey.geometry();
  ASSERT_TRUE(window && start);
  // About as narrow as a window is laid out: fourteen columns, seven of the sixteen characters a row.
  XResizeWindow(journey.display(), *window, 242, 300);
  XSync(journey.display(), False);
  ASSERT_TRUE(eventually([&] { return tty_sizes_in(sizes).back().columns < 16; }, kHangDeadline))
      << "the pane kept " << tty_sizes_in(sizes).back() << "\n"
      << journey.log();
  journey.shot("narrow-squeeze-squeezed");

  XResizeWindow(journey.display(), *window, static_cast<unsigned>(start->width),
                static_cast<unsigned>(start->height));
  XSync(journey.display(), False);
  ASSERT_TRUE(
      eventually([&] { return tty_sizes_in(sizes).back() == tty_sizes_in(sizes).front(); }, kHangDeadline))
      << "the pane came back at " << tty_sizes_in(sizes).back() << "\n"
      << journey.log();
  std::optional<Rect> after;
  const bool wide = eventually(
      [&] { return (after = amber_text(journey.shot())) && std::abs(after->width - before->width) < 8; },
      kHangDeadline);
  journey.shot("narrow-squeeze-after");
  EXPECT_TRUE(wide) << "the text was " << before->width << " pixels wide, now "
                    << (after ? std::to_string(after->width) : std::string("gone"));
}

}  // namespace
