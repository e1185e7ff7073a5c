// A window whose only pane the native surface shows needs no GL context of its own: a moment after
// the surface took the pane over, the window's context goes. The pane's menu then hands the pane
// back to the window, which draws it in a context made anew beside the menu, and Escape gives
// the pane back to its surface. The surface and the window draw through one GL display.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/green_screen.h"
#include "support/journey_names.h"
#include "support/native_pane.h"

namespace {

using velbrin::journeys::green_pixels;
using velbrin::journeys::NativePane;

constexpr const char* kContextGone = "the window's GL context goes while the native surface shows its panes";

// The software renderer's rasterizing threads of each GL display are named by their index, so a
// name seen twice is a second display's set beside the window's, by name.
std::map<std::string, int> rasterizing_threads(pid_t pid) {
  std::map<std::string, int> named;
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator(
           std::filesystem::path("/proc") / std::to_string(pid) / "task", ignored)) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.starts_with("llvmpipe-")) ++named[name];
  }
  return named;
}

std::string threads_text(const std::map<std::string, int>& named) {
  std::string text;
  for (const auto& [name, count] : named) text += name + " x" + std::to_string(count) + "\n";
  return text;
}

::testing::AssertionResult one_set_of_threads(pid_t pid) {
  const std::map<std::string, int> named = rasterizing_threads(pid);
  for (const auto& [name, count] : named)
    if (count != 1)
      return ::testing::AssertionFailure() << "a second set of threads:\n" << threads_text(named);
  return ::testing::AssertionSuccess();
}

TEST(NativeContextJourney, TheWindowsContextGoesWhileTheSurfaceShowsThePaneAndComesBackForItsMenu) {
  NativePane desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey;
  ASSERT_TRUE(
      eventually([&] { return journey.log().find(kContextGone) != std::string::npos; }, kHangDeadline))
      << "the window kept its context\n"
      << journey.log();
  EXPECT_TRUE(desk.green(journey.shot())) << "the surface still shows the pane";

  // The menu opens down and right of the pane's top left corner; the pane's right part stays clear.
  const Rect& pane = desk.pane;
  const Rect beside_menu{pane.x + pane.width - 160, pane.y + 8, 150, pane.height - 16};
  ASSERT_TRUE(desk.menu_opened());
  const Shot with_menu = journey.shot("native-context-menu");
  EXPECT_GT(green_pixels(with_menu, beside_menu), beside_menu.width * beside_menu.height * 9 / 10)
      << "the window drew the pane beside its menu";
  EXPECT_EQ(journey.log().find("no offscreen GL context"), std::string::npos) << journey.log();

  journey.tap(XK_Escape);
  EXPECT_TRUE(desk.back_on_surface());
  EXPECT_TRUE(desk.keys_reach_the_program());
}

// The surface draws through the window's own GL display: the software renderer runs one set of
// threads for both, also while the window's context is made again beside the surface.
TEST(NativeContextJourney, TheSurfaceDrawsThroughTheWindowsGlDisplayWithOneSetOfRendererThreads) {
  NativePane desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey;
  const pid_t pid = journey.program().pid();
  if (rasterizing_threads(pid).empty()) GTEST_SKIP() << "the GL driver is not the software renderer";
  EXPECT_TRUE(one_set_of_threads(pid));

  ASSERT_TRUE(desk.menu_opened());
  journey.tap(XK_Escape);
  EXPECT_TRUE(desk.back_on_surface());
  EXPECT_TRUE(one_set_of_threads(pid));
  EXPECT_TRUE(desk.keys_reach_the_program());
}

}  // namespace
