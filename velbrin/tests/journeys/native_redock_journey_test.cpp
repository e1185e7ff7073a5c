// The native pane probe's redock: a profile's terminal opens in a window of its own on the native
// surface, is docked back into the main window in one step and drawn there on the main window's
// surface, and its program still takes keys. And a pane on the surface leaves its scroll bar's
// strip to the window's own drawing.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

// A steady screen with a loud line, then every byte read goes to `record`. With `history`, enough
// lines first that the pane has history to scroll (its scroll bar shows a thumb).
std::string screen_program(const std::filesystem::path& folder, const std::filesystem::path& record,
                           bool history) {
  return velbrin::journeys::write_program(
             folder / "screen.sh",
             std::string("#!/bin/sh\n") +
                 (history ? "i=0; while [ $i -lt 200 ]; do echo line $i; i=$((i+1)); done\n" : "") +
                 "printf '\\033[2 q'\n"
                 "printf '\\033[48;2;0;90;200m%30s\\033[0m\\n' ''\n"
                 "printf 'ready> '\n"
                 "touch '" +
                 (folder / "started").string() +
                 "'\n"
                 "stty raw -echo\n"
                 "exec cat > '" +
                 record.string() + "'\n")
      .string();
}

std::string profiles_running(const std::string& program) {
  return "[[profile]]\nid = \"probe\"\nname = \"probe\"\n[profile.shell]\nprogram = \"" + program + "\"\n";
}

// Where each line of the log starts, or npos.
std::size_t at(const std::string& log, const std::string& line) { return log.find(line); }

TEST(NativeRedockJourney, ATornOffPaneIsDockedBackInOneStepAndDrawnOnTheMainWindowsSurface) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  const std::string program = screen_program(scratch.path(), record, false);
  Journey journey(JourneyOptions{.config_files = {{"profiles.toml", profiles_running(program)}},
                                 .environment = {{"VELBRIN_NATIVE_PANE_PROBE", "1"},
                                                 {"VELBRIN_NATIVE_PANE_PROBE_PROFILE", "probe"},
                                                 {"VELBRIN_NATIVE_PANE_PROBE_WINDOW", "detached"},
                                                 {"VELBRIN_NATIVE_PANE_PROBE_TRANSITION", "redock"},
                                                 {"VELBRIN_NATIVE_PANE_PROBE_CONTENT", "terminal"},
                                                 {"VELBRIN_DEBUG", "1"}}});
  ASSERT_TRUE(journey.shown());
  const std::string complete = "Phase 0 redock complete: session";
  ASSERT_TRUE(eventually([&] { return journey.log().find(complete) != std::string::npos; }, kHangDeadline))
      << journey.log();

  // Every step, in the transition's order: the detached surface shown, the move, the detached
  // surface stopped before the main window's attach, the main surface shown.
  const std::string log = journey.log();
  const std::vector<std::string> steps{
      "Phase 0 launched profile probe layout=single renderer=native window=detached sessions=1",
      "Phase 0 redock awaiting exact detached Visible",
      "invoking production redock_to_main",
      "moved 1 session(s)",
      "detached worker stopped; reattaching session",
      "Phase 0 redock awaiting exact main Visible",
      complete};
  std::size_t last = 0;
  for (const std::string& step : steps) {
    const std::size_t found = at(log, step);
    ASSERT_NE(found, std::string::npos) << step << "\n" << log;
    EXPECT_GE(found, last) << step << " out of order\n" << log;
    last = found;
  }
  EXPECT_EQ(log.find("keeping portable renderer"), std::string::npos) << log;

  // The detached window is gone and the main window's surface shows the pane.
  ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
      << "the main window's surface is mapped over the pane\n"
      << log;
  const Rect surface = journey.mapped_children().front();
  EXPECT_GT(surface.width, 200);
  EXPECT_GT(surface.height, 100);
  const Shot before = journey.settled_shot([&](const Shot&) { return surface; });
  journey.shot("native-redock-main");
  EXPECT_GT(velbrin::journeys::count_near(before, surface, 0, 90, 200, 4), 1000)
      << "the program's blue line is drawn on the main window's surface";

  journey.type("docked back\n");
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "docked back\r"; }, kHangDeadline))
      << escaped(file_bytes(record)) << "\n"
      << journey.log();
  EXPECT_EQ(journey.mapped_children().size(), 1u) << "the pane stays on the main window's surface";
}

TEST(NativeRedockJourney, TheSurfaceLeavesThePanesScrollBarStripToTheWindow) {
  std::optional<Rect> strip;
  Shot native_shot;
  {
    TempFolder scratch;
    Journey journey(
        JourneyOptions{.shell = screen_program(scratch.path(), scratch.path() / "received", true)});
    ASSERT_TRUE(journey.shown());
    ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "started"); }));
    ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
        << journey.log();
    const Rect surface = journey.mapped_children().front();
    // The scroll bar's 12 pixels right of the surface, over the pane's right edge.
    strip = Rect{surface.x + surface.width, surface.y, 12, surface.height};
    native_shot = journey.settled_shot([&](const Shot&) { return *strip; });
    journey.shot("native-scroll-bar-on");
  }
  {
    TempFolder scratch;
    Journey journey(JourneyOptions{.shell = screen_program(scratch.path(), scratch.path() / "received", true),
                                   .environment = {{"VELBRIN_NATIVE_TERMINAL", "0"}}});
    ASSERT_TRUE(journey.shown());
    ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "started"); }));
    int differing = -1;
    EXPECT_TRUE(eventually(
        [&] {
          const Shot portable = journey.shot();
          if (portable.width != native_shot.width || portable.height != native_shot.height) return false;
          differing = count_changed(portable, native_shot, *strip);
          return differing == 0;
        },
        kHangDeadline))
        << "the strip shows what the portable window shows there; " << differing << " pixels differ";
    const Shot portable = journey.shot("native-scroll-bar-off");
    // The thumb is drawn there: the strip is not one flat colour.
    const Rect left_column{strip->x + 6, strip->y, 1, strip->height};
    const int flat = velbrin::journeys::count_near(
        portable, left_column, portable.at(strip->x + 6, strip->y)[0], portable.at(strip->x + 6, strip->y)[1],
        portable.at(strip->x + 6, strip->y)[2], 2);
    EXPECT_LT(flat, strip->height) << "the scroll bar's thumb shows in the strip";
  }
}

}  // namespace
