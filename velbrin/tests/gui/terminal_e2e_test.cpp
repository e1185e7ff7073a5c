// The road of a key press through the real executable: a user on a private X server opens a tab
// with Ctrl+Shift+T, types a command into the shell, and sees what was typed drawn in the pane.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "../journeys/support/journey.h"
#include "../support/child_process.h"
#include "../support/private_x_server.h"
#include "../support/x_client.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "theme/builtin_themes.h"
#include "theme/terminal_colors.h"

namespace {

using namespace std::chrono_literals;
using velbrin::test_support::ChildProcess;
using velbrin::test_support::PrivateXServer;
using velbrin::test_support::Shot;
using velbrin::test_support::XKeyboard;
using velbrin::testing_support::TempFolder;

constexpr int kWidth = 1230;
constexpr int kHeight = 600;
// The title bar and the status bar at the interface scale of 1.2, rounded outwards.
constexpr int kTitleBar = 34;
constexpr int kStatusBar = 29;

using velbrin::testing_support::eventually;

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Pixels between the title bar and the status bar near the colour.
int ink_pixels(const Shot& shot, const velbrin::theme::ThemeColor& colour) {
  const velbrin::journeys::Rgb ink = velbrin::journeys::rgb_of(colour);
  return velbrin::journeys::count_near(shot, {0, kTitleBar, shot.width, shot.height - kTitleBar - kStatusBar},
                                       ink.r, ink.g, ink.b);
}

TEST(TerminalEndToEnd, NewTabTypedCommandRunsAndIsDrawnInTheForegroundColour) {
  PrivateXServer xvfb("1600x1000x24");
  ASSERT_FALSE(xvfb.name().empty()) << "Xvfb did not start";
  TempFolder home;
  const std::filesystem::path output = home.path() / "out.txt";
  ChildProcess velbrin({VELBRIN_EXECUTABLE}, {{"DISPLAY", xvfb.name()},
                                              {"HOME", home.path().string()},
                                              {"XDG_CONFIG_HOME", (home.path() / "config").string()},
                                              {"XDG_CACHE_HOME", (home.path() / "cache").string()},
                                              {"XDG_DATA_HOME", (home.path() / "data").string()},
                                              {"XDG_STATE_HOME", (home.path() / "state").string()},
                                              {"XDG_RUNTIME_DIR", ""},
                                              {"WAYLAND_DISPLAY", ""},
                                              {"SHELL", "/bin/sh"},
                                              {"QT_QPA_PLATFORM", "xcb"}});
  Display* display = XOpenDisplay(xvfb.name().c_str());
  ASSERT_NE(display, nullptr);
  velbrin::test_support::tolerate_vanished_windows();
  ASSERT_TRUE(XKeyboard::available(display)) << "the server has no XTEST extension";
  // Qt may replace the native window (a GL child makes it a GL surface): always look it up anew,
  // and wait for it at the size the program asks for.
  const auto current = [&]() -> std::optional<Window> {
    std::optional<Window> found;
    eventually([&] {
      found = velbrin::test_support::find_window(display, "Velbrin");
      XWindowAttributes attributes;
      return (found && XGetWindowAttributes(display, *found, &attributes) && attributes.width == kWidth &&
              attributes.height == kHeight) ||
             velbrin.wait(0ms).has_value();
    });
    return found;
  };
  const auto grab_window = [&](const char* file) -> Shot {
    const std::optional<Window> window = current();
    if (!window) return {};
    return velbrin::test_support::screenshot(display, *window, kWidth, kHeight,
                                             std::filesystem::current_path() / file);
  };
  std::optional<Window> window = current();
  ASSERT_TRUE(window.has_value()) << velbrin.standard_error();
  ASSERT_TRUE(velbrin::test_support::focus_window(display, *window));
  std::this_thread::sleep_for(300ms);  // the first view is shown

  const velbrin::theme::ThemeColor foreground =
      velbrin::theme::terminal_default_color(velbrin::theme::default_theme_colors(), true);
  const int ink_before = ink_pixels(grab_window("terminal-e2e-before.ppm"), foreground);

  XKeyboard keyboard(display);
  keyboard.chord({XK_Control_L, XK_Shift_L}, XK_t);
  // The tab opens and the shell's prompt is drawn before anything is typed.
  ASSERT_TRUE(eventually([&] {
    const std::optional<Window> shown = current();
    return shown && ink_pixels(velbrin::test_support::grab(display, *shown, 0, 0, kWidth, kHeight),
                               foreground) > ink_before + 10;
  })) << velbrin.standard_error();
  window = current();
  ASSERT_TRUE(window.has_value()) << velbrin.standard_error();
  ASSERT_TRUE(velbrin::test_support::focus_window(display, *window));
  keyboard.type("echo ok > " + output.string() + "\n");
  EXPECT_TRUE(eventually([&] { return file_text(output) == "ok\n"; })) << velbrin.standard_error();

  // The typed command line stays on the screen: its glyphs are drawn in the terminal's foreground.
  int ink_after = 0;
  EXPECT_TRUE(eventually([&] {
    const Shot shot = grab_window("terminal-e2e.ppm");
    ink_after =
        shot.rgb.size() == static_cast<std::size_t>(kWidth) * kHeight * 3 ? ink_pixels(shot, foreground) : 0;
    return ink_after - ink_before > 100;
  })) << "before: "
      << ink_before << ", after: " << ink_after;
  ASSERT_FALSE(velbrin.wait(0ms).has_value()) << velbrin.standard_error();

  XCloseDisplay(display);
}

}  // namespace
