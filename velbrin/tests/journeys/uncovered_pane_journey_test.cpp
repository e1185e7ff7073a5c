// A window that closes over an idle pane (a steady cursor, nothing written) leaves the pane's own
// pixels behind at once, on either renderer: nothing else would draw there until the pane changes.

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

using velbrin::journeys::RenderPath;

// A steady cursor and a still screen: after the first frame the pane has no reason to draw.
std::string still_program(const std::filesystem::path& folder) {
  return velbrin::journeys::write_program(folder / "still.sh",
                                          "#!/bin/sh\n"
                                          "printf '\\033[2 q\\033[2J\\033[Hstill \\033[31mred\\033[0m\\n'\n"
                                          "printf '\\033[48;2;0;90;200m%30s\\033[0m\\n' ''\n"
                                          "printf 'ready> '\n"
                                          "touch '" +
                                              (folder / "started").string() +
                                              "'\n"
                                              "exec sleep 600\n")
      .string();
}

// An override-redirect window of one bright colour over the middle of `pane` (a place in the
// main window, which lies at `window` on the screen), as a menu or a popup would be.
Window cover_middle(Display* display, const Rect& window, const Rect& pane) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xff00ff;
  const Window cover =
      XCreateWindow(display, DefaultRootWindow(display), window.x + pane.x + pane.width / 4,
                    window.y + pane.y + pane.height / 4, static_cast<unsigned>(pane.width / 2),
                    static_cast<unsigned>(pane.height / 2), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, cover);
  XSync(display, False);
  return cover;
}

// Each renderer, and the native surface again on a server without shared memory, where it
// presents by swapping its window surface.
struct PaneRun {
  RenderPath path;
  std::vector<std::string> server_arguments;
  std::string name;
  std::string log_line;  // what the program says of how it presents
};

std::vector<PaneRun> runs() {
  std::vector<PaneRun> all;
  for (const RenderPath& path : kRenderPaths) all.push_back({path, {}, short_name(path), {}});
  all.push_back({kRenderPaths[0],
                 {"-extension", "MIT-SHM"},
                 "native-swapped",
                 "native terminal surface presents by swapping its window surface"});
  return all;
}

TEST(UncoveredPaneJourney, AWindowClosingOverAnIdlePaneShowsThePanesPixelsAgainAtOnce) {
  std::optional<Rect> pane;
  for (const PaneRun& run : runs()) {
    SCOPED_TRACE(run.name);
    velbrin::testing_support::TempFolder folder;
    Journey journey(JourneyOptions{.server_arguments = run.server_arguments,
                                   .shell = still_program(folder.path()),
                                   .environment = {{"VELBRIN_NATIVE_TERMINAL", run.path.native_switch}}});
    ASSERT_TRUE(journey.shown());
    ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(folder.path() / "started"); }));
    // The native surface's place is the pane's, on both renderers.
    if (!pane) {
      ASSERT_TRUE(journey.on_native_surface());
      pane = journey.mapped_children().front();
    }
    const std::optional<Rect> window = journey.geometry();
    ASSERT_TRUE(window);
    const Shot before = journey.settled_shot([&](const Shot&) { return *pane; });
    if (!run.log_line.empty()) {
      EXPECT_NE(journey.log().find(run.log_line), std::string::npos) << journey.log();
    }

    // Twice: the first uncovering may come before the pane has settled into its idle state.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      const Window cover = cover_middle(journey.display(), *window, *pane);
      ASSERT_TRUE(
          eventually([&] { return count_changed(before, journey.shot(), *pane) > 1000; }, kHangDeadline))
          << "the cover never showed over the pane";
      ASSERT_TRUE(journey.idle());
      XDestroyWindow(journey.display(), cover);
      XSync(journey.display(), False);
      int differing = -1;
      EXPECT_TRUE(eventually(
          [&] {
            differing = count_changed(before, journey.shot(), *pane);
            return differing == 0;
          },
          std::chrono::seconds(3)))
          << differing << " pixels of the pane still show the window that covered them";
      journey.shot("uncovered-pane-" + run.name);
    }
  }
}

}  // namespace
