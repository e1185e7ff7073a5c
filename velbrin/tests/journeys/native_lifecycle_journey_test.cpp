// The native surface around the program's end and under the probe: closing the window stops the
// pane's surface before the process ends (with status 0), the probe's shortcuts overlay shows over
// its pane with the surface hidden, and the probe's own fill covers exactly its pane.

#include <gtest/gtest.h>

#include <string>

#include "support/green_screen.h"
#include "support/journey_names.h"
#include "testing/count_lines.h"
#include "theme/builtin_themes.h"

namespace {

using velbrin::journeys::green_pixels;
using velbrin::journeys::green_program;

TEST(NativeLifecycleJourney, ClosingTheWindowStopsTheSurfaceBeforeTheProcessEnds) {
  TempFolder scratch;
  Journey journey(
      JourneyOptions{.shell = green_program(scratch.path()), .environment = {{"VELBRIN_DEBUG", "1"}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "started"); }));
  ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
      << "the pane is on the native surface\n"
      << journey.log();
  journey.shot("native-lifecycle-before-close");

  journey.click(1205, 16);  // the title bar's close button
  const std::optional<int> status = journey.program().wait(40s);
  ASSERT_TRUE(status) << "the program did not end\n" << journey.log();
  EXPECT_EQ(*status, 0) << journey.log();

  const std::string log = journey.log();
  const std::string stopped = "[velbrin] native terminal surface worker stopped for ";
  const std::string exiting = "[velbrin] shutdown complete \u2014 native surface stopped; exiting now";
  ASSERT_NE(log.find(stopped), std::string::npos) << log;
  EXPECT_LT(log.find(stopped), log.find(exiting)) << "the exit waits for the surface's stop\n" << log;
  EXPECT_EQ(velbrin::testing_support::count_lines(log, exiting), 1u) << log;
}

TEST(NativeLifecycleJourney, TheProbesShortcutsOverlayShowsWithTheSurfaceHidden) {
  TempFolder scratch;
  const std::string profiles =
      "[[profile]]\nid = \"probe\"\nname = \"probe\"\n[profile.shell]\nprogram = \"" +
      green_program(scratch.path()) + "\"\n";
  Journey journey(JourneyOptions{.config_files = {{"profiles.toml", profiles}},
                                 .environment = {{"VELBRIN_NATIVE_PANE_PROBE", "1"},
                                                 {"VELBRIN_NATIVE_PANE_PROBE_PROFILE", "probe"},
                                                 {"VELBRIN_NATIVE_PANE_PROBE_CONTENT", "terminal"},
                                                 {"VELBRIN_NATIVE_PANE_PROBE_OVERLAY", "shortcuts"}}});
  ASSERT_TRUE(journey.shown());
  const std::string scheduled =
      "[velbrin] native terminal surface Phase 0 overlay trigger shortcuts scheduled for Id(1) after worker "
      "start";
  ASSERT_TRUE(eventually([&] { return journey.log().find(scheduled) != std::string::npos; }, kHangDeadline))
      << journey.log();
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(scratch.path() / "started"); }, kHangDeadline));

  // The overlay's card shows over the pane, no surface lies over it and nothing of the pane shows.
  const Rgb card =
      rgb_of(velbrin::theme::default_theme_colors().color(velbrin::theme::ThemeSlot::bg_overlay));
  const auto whole = [](const Shot& shot) { return Rect{0, 0, shot.width, shot.height}; };
  // Text edges have that colour here and there too; the card is a block of it, 350 by 220 pixels.
  const auto card_pixels = [&](const Shot& shot) {
    return count_near(shot, whole(shot), card.r, card.g, card.b, 0);
  };
  Shot open;
  ASSERT_TRUE(eventually(
      [&] {
        open = journey.settled_shot(whole);
        return card_pixels(open) > 40000 && journey.mapped_children().empty();
      },
      kHangDeadline))
      << "the shortcuts overlay is not shown over the pane\n"
      << journey.log();
  journey.shot("native-probe-shortcuts");
  EXPECT_EQ(green_pixels(open, whole(open)), 0) << "the pane shows through the overlay";
  EXPECT_EQ(velbrin::testing_support::count_lines(journey.log(), scheduled), 1u) << journey.log();

  // Closed, the overlay gives the pane back to its surface.
  journey.tap(XK_Escape);
  EXPECT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
      << journey.log();
  EXPECT_TRUE(eventually(
      [&] {
        const Shot closed = journey.shot();
        return green_pixels(closed, whole(closed)) > 10000 && card_pixels(closed) < 1000;
      },
      kHangDeadline))
      << "the pane shows again";
}

TEST(NativeLifecycleJourney, TheProbesDiagnosticFillCoversItsPaneAndLeavesWithTheMenuOverIt) {
  TempFolder scratch;
  const std::string profiles =
      "[[profile]]\nid = \"probe\"\nname = \"probe\"\n[profile.shell]\nprogram = \"" +
      green_program(scratch.path()) + "\"\n";
  // Without a content switch the probe's surface shows its diagnostic fill, placed by the pane.
  Journey journey(JourneyOptions{
      .config_files = {{"profiles.toml", profiles}},
      .environment = {{"VELBRIN_NATIVE_PANE_PROBE", "1"}, {"VELBRIN_NATIVE_PANE_PROBE_PROFILE", "probe"}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(scratch.path() / "started"); }, kHangDeadline));
  ASSERT_TRUE(eventually([&] { return journey.mapped_children().size() == 1; }, kHangDeadline))
      << "the probe's surface is not over its pane\n"
      << journey.log();
  const Rect fill = journey.mapped_children().front();
  const Shot covered = journey.settled_shot([&](const Shot&) { return fill; });
  journey.shot("native-probe-diagnostic");
  EXPECT_EQ(green_pixels(covered, fill), 0) << "the pane shows through the fill";
  // The fill leaves the pane's scroll bar strip to the window, where the pane's own picture shows
  // the terminal's background beside the grid's last column.
  const Rgb background =
      rgb_of(velbrin::theme::default_theme_colors().color(velbrin::theme::ThemeSlot::bg_base));
  EXPECT_GT(count_near(covered, Rect{fill.x + fill.width, fill.y, 10, fill.height}, background.r,
                       background.g, background.b, 3),
            fill.height * 5);

  // A menu over the pane: the fill goes away and the pane is drawn around the menu.
  journey.click(fill.x + 100, fill.y + 100, 3);
  EXPECT_TRUE(eventually(
      [&] { return journey.mapped_children().empty() && green_pixels(journey.shot(), fill) > 10000; },
      kHangDeadline))
      << "the fill stayed over the pane under its menu\n"
      << journey.log();
  journey.tap(XK_Escape);
  EXPECT_TRUE(eventually(
      [&] { return journey.mapped_children().size() == 1 && green_pixels(journey.shot(), fill) == 0; },
      kHangDeadline))
      << "the fill did not come back over the pane\n"
      << journey.log();
}

}  // namespace
