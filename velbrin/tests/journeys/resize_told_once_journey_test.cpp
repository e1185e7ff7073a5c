// A user makes the window smaller and larger again: the program in the pane is told the size its
// pane ends at, never one the pane passes through while the window's layout catches up. A line
// editor redraws its prompt for every size it is told, and at a size a few columns wide that
// redraw erases the rows above the prompt.

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

using velbrin::journeys::tty_sizes_in;
using velbrin::journeys::TtySize;

std::string listed(const std::vector<TtySize>& sizes, std::size_t from) {
  std::ostringstream out;
  for (std::size_t i = from; i < sizes.size(); ++i) out << sizes[i] << "; ";
  return out.str();
}

// Writes the size it reads to `told` each time it is signalled a change, and the size it reads
// then to `asked` whenever the file `ask` shows up beside it.
constexpr const char* kWatch =
    "#!/bin/bash\n"
    "cd \"$(dirname \"$0\")\"\n"
    "trap 'stty size >> told' WINCH\n"
    "stty size >> told\n"
    "while :; do\n"
    "  sleep 0.1 & wait $!\n"
    "  if [ -e ask ]; then stty size >> asked; rm ask; fi\n"
    "done\n";

struct Step {
  unsigned width;
  unsigned height;
};

TEST(ResizeToldOnceJourney, TheProgramIsToldOnlyTheSizeItsPaneEndsAt) {
  TempFolder scratch;
  const std::filesystem::path told = scratch.path() / "told";
  const std::filesystem::path asked = scratch.path() / "asked";
  const std::filesystem::path ask = scratch.path() / "ask";
  const std::filesystem::path shell = write_program(scratch.path() / "watch", kWatch);
  Journey journey(JourneyOptions{.shell = shell.string()});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return !tty_sizes_in(told).empty(); })) << journey.log();
  const std::optional<Window> window = journey.window();
  ASSERT_TRUE(window);

  // Narrow enough that the side panel's width changes with the window's, and back.
  const std::vector<Step> steps = {{640, 420}, {1400, 860}, {760, 520}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.width) + "x" + std::to_string(step.height));
    const std::size_t told_before = tty_sizes_in(told).size();
    const std::size_t asked_before = tty_sizes_in(asked).size();
    XResizeWindow(journey.display(), *window, step.width, step.height);
    XSync(journey.display(), False);
    ASSERT_TRUE(eventually(
        [&] {
          const std::optional<Rect> now = journey.geometry();
          return now && now->width == static_cast<int>(step.width) &&
                 now->height == static_cast<int>(step.height) && tty_sizes_in(told).size() > told_before;
        },
        kHangDeadline))
        << "the program was not told of the new size\n"
        << journey.log();
    ASSERT_TRUE(journey.idle());
    std::ofstream{ask};
    ASSERT_TRUE(eventually([&] { return tty_sizes_in(asked).size() > asked_before; }, kHangDeadline));
    const TtySize settled = tty_sizes_in(asked).back();
    const std::vector<TtySize> sizes = tty_sizes_in(told);
    for (std::size_t i = told_before; i < sizes.size(); ++i) {
      EXPECT_EQ(sizes[i], settled) << "told on the way: " << listed(sizes, told_before);
    }
  }
  journey.shot("resize-told-once");
}

}  // namespace
