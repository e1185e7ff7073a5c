// A user makes the window too narrow for the side panel beside a terminal: the panel folds away,
// the pane's program is told nearly the whole width, and widening the window brings the panel
// back. Under a window manager the window narrows no further than a width its pane is drawn at,
// with every cell the program was told of shown.

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/filling_program.h"
#include "support/journey_names.h"

namespace {

namespace fs = std::filesystem;
using velbrin::journeys::filling_program;
using velbrin::journeys::kCornerColour;
using velbrin::journeys::kFillColour;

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

TEST(NarrowWindowJourney, UnderAWindowManagerTheWindowNarrowsNoFurtherThanItsPaneIsDrawnAt) {
  ASSERT_TRUE(fs::exists(velbrin::journeys::kWindowManagerProgram))
      << "the journeys need openbox (scripts/install-deps)";
  for (const RenderPath& path : kRenderPaths) {
    SCOPED_TRACE(path.name);
    TempFolder scratch;
    const fs::path painted = scratch.path() / "painted";
    Journey journey(JourneyOptions{.shell = filling_program(scratch.path(), true),
                                   .environment = {{"VELBRIN_NATIVE_TERMINAL", path.native_switch}},
                                   .window_manager = velbrin::journeys::window_manager_command()});
    ASSERT_TRUE(journey.shown());
    ASSERT_TRUE(journey.open_tab([&] { return !tty_sizes_in(painted).empty(); })) << journey.log();
    const TtySize wide = tty_sizes_in(painted).back();
    const std::optional<Window> window = journey.window();
    ASSERT_TRUE(window);

    // Narrower than the window is ever drawn at: the window manager keeps it at its least width.
    XResizeWindow(journey.display(), *window, 200, 400);
    XSync(journey.display(), False);
    ASSERT_TRUE(
        eventually([&] { return tty_sizes_in(painted).back().columns < wide.columns; }, kHangDeadline))
        << "the pane kept " << tty_sizes_in(painted).back() << "\n"
        << journey.log();
    ASSERT_TRUE(journey.idle());
    const std::optional<Rect> place = journey.geometry();
    ASSERT_TRUE(place);
    EXPECT_GE(place->width, 240) << "the window was made narrower than it is drawn at";
    // Every cell the program filled shows: the last cell's mark, and the filled rows and columns.
    const TtySize told = tty_sizes_in(painted).back();
    std::optional<Rect> filled, corner;
    EXPECT_TRUE(eventually(
        [&] {
          const Shot shot = journey.shot();
          filled = bounds_of(shot, kFillColour);
          corner = bounds_of(shot, kCornerColour);
          return filled && corner;
        },
        kHangDeadline))
        << "the pane's cells are not drawn at " << place->width << " pixels wide\n"
        << journey.log();
    journey.shot(std::string("narrowest-window-") + short_name(path));
    if (!filled || !corner) continue;
    EXPECT_EQ((filled->width + corner->width / 2) / corner->width, told.columns)
        << "drawn " << *filled << " with a cell of " << *corner << ", told " << told;
    EXPECT_EQ((filled->height + corner->height / 2) / corner->height, told.rows)
        << "drawn " << *filled << " with a cell of " << *corner << ", told " << told;
  }
}

}  // namespace
