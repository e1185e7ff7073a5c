// A user makes the window too narrow for the side panel beside a terminal: the panel folds away,
// the pane's program is told nearly the whole width, and widening the window brings the panel
// back.

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/journey_names.h"

namespace {

namespace fs = std::filesystem;

// Notes each size its terminal takes, the first one and every one after a resize.
std::string measuring_program(const fs::path& folder) {
  const std::string sizes = (folder / "sizes").string();
  return write_program(folder / "measure.sh",
                       "#!/bin/bash\n"
                       "trap \"stty size >> '" +
                           sizes +
                           "'\" WINCH\n"
                           "stty size >> '" +
                           sizes +
                           "'\n"
                           "while :; do sleep 1 & wait $!; done\n")
      .string();
}

TEST(NarrowWindowJourney, ThePanelFoldsAwaySoTheTerminalKeepsUsableColumnsAndComesBackWhenWider) {
  TempFolder scratch;
  const fs::path sizes = scratch.path() / "sizes";
  Journey journey(JourneyOptions{.shell = measuring_program(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return !tty_sizes_in(sizes).empty(); }));
  const TtySize wide = tty_sizes_in(sizes).back();
  const std::optional<Window> window = journey.window();
  const std::optional<Rect> start = journey.geometry();
  ASSERT_TRUE(window && start);

  // 250 units at the window's 1.2 pixels a unit: the least panel would leave the pane nothing.
  XResizeWindow(journey.display(), *window, 300, 400);
  XSync(journey.display(), False);
  ASSERT_TRUE(eventually([&] { return tty_sizes_in(sizes).back().rows < wide.rows; }, kHangDeadline))
      << "the pane kept " << tty_sizes_in(sizes).back() << "\n"
      << journey.log();
  // All but the view strip and the margins: at least 15 columns of the default font.
  EXPECT_GE(tty_sizes_in(sizes).back().columns, 15) << journey.log();
  journey.settled_shot();
  journey.shot("narrow-window");

  // Wide enough again for the search field at the centre of the title bar, still not for the panel.
  const TtySize narrow = tty_sizes_in(sizes).back();
  XResizeWindow(journey.display(), *window, 460, 400);
  XSync(journey.display(), False);
  EXPECT_TRUE(
      eventually([&] { return tty_sizes_in(sizes).back().columns > narrow.columns + 10; }, kHangDeadline))
      << "the pane kept " << tty_sizes_in(sizes).back() << "\n"
      << journey.log();
  journey.settled_shot();
  journey.shot("narrow-window-search");

  XResizeWindow(journey.display(), *window, static_cast<unsigned>(start->width),
                static_cast<unsigned>(start->height));
  XSync(journey.display(), False);
  EXPECT_TRUE(eventually([&] { return tty_sizes_in(sizes).back() == wide; }, kHangDeadline))
      << "the pane came back at " << tty_sizes_in(sizes).back() << " rather than " << wide << "\n"
      << journey.log();
  journey.settled_shot();
  journey.shot("narrow-window-widened");
}

}  // namespace
