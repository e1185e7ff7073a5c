// The first window of the real executable on a virtual X server of the test's own.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "../support/child_process.h"
#include "../support/private_x_server.h"
#include "../support/x_client.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "theme/builtin_themes.h"

namespace {

using namespace std::chrono_literals;
using velbrin::test_support::ChildProcess;
using velbrin::test_support::find_window;
using velbrin::test_support::PrivateXServer;
using velbrin::test_support::screenshot;
using velbrin::test_support::send_close_request;
using velbrin::test_support::Shot;
using velbrin::testing_support::TempFolder;

// The decorations field of the window's Motif hints, when it sets one.
std::optional<long> motif_decorations(Display* display, Window window) {
  // An absent property, a short one and one that does not set decorations all give no value, which
  // keeps them apart from an explicit 0.
  const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // Reads at most five items. The decorations are the third, so fewer than three cannot hold them.
  // Memory that Xlib handed out is freed on both paths.
  if (XGetWindowProperty(display, window, hints, 0, 5, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success ||
      data == nullptr || count < 3) {
    if (data != nullptr) XFree(data);
    return std::nullopt;
  }
  // Xlib returns 32-bit property items as an array of long, whatever the size of long. The flags
  // come first, and their bit of value 2 says whether the decorations item counts.
  const long* values = reinterpret_cast<const long*>(data);
  const bool decorations_set = (values[0] & 2) != 0;
  const long decorations = values[2];
  XFree(data);
  return decorations_set ? std::optional<long>(decorations) : std::nullopt;
}

// Shared body of both tests: start, find by title, check size and frame, wait for paint, close.
// The X server is declared before the child and so outlives it. A failed ASSERT leaves only this
// function, and the calling test goes on.
void expect_first_window(const std::vector<std::string>& args, const std::string& title,
                         const TempFolder& home, const std::string& screenshot_name) {
  PrivateXServer xvfb("1600x1000x24");
  ASSERT_FALSE(xvfb.name().empty()) << "Xvfb did not start";
  std::vector<std::string> argv = {VELBRIN_EXECUTABLE};
  argv.insert(argv.end(), args.begin(), args.end());
  // Home and XDG folders point into the temporary folder, so the run does not touch the user's
  // own. The empty WAYLAND_DISPLAY and the xcb platform keep Qt on the private X server.
  ChildProcess velbrin(argv, {{"DISPLAY", xvfb.name()},
                              {"HOME", home.path().string()},
                              {"XDG_CONFIG_HOME", (home.path() / "config").string()},
                              {"XDG_CACHE_HOME", (home.path() / "cache").string()},
                              {"XDG_RUNTIME_DIR", ""},
                              {"WAYLAND_DISPLAY", ""},
                              {"QT_QPA_PLATFORM", "xcb"}});
  Display* display = XOpenDisplay(xvfb.name().c_str());
  ASSERT_NE(display, nullptr);
  // Called before polling starts: a window can vanish between being found and being queried, and
  // Xlib's default error handler ends the process.
  velbrin::test_support::tolerate_vanished_windows();
  std::optional<Window> window;
  // The wait also ends when the program exits, so an early crash is reported at once with its
  // error output, not after the full timeout.
  velbrin::testing_support::eventually(
      [&] { return (window = find_window(display, title)).has_value() || velbrin.wait(0ms).has_value(); });
  ASSERT_FALSE(velbrin.wait(0ms).has_value()) << velbrin.standard_error();
  ASSERT_TRUE(window.has_value()) << "no window titled " << title << "\n" << velbrin.standard_error();

  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, *window, &attributes));
  EXPECT_EQ(attributes.width, 1230);
  EXPECT_EQ(attributes.height, 600);
  // An explicit 0 is required; a window without the hint gives an empty optional and fails.
  EXPECT_EQ(motif_decorations(display, *window), 0L) << "the window must ask for no system frame";

  // The window shows its view once its first paint lands: the theme's base colour fills it,
  // painted over the black root.
  const velbrin::theme::ThemeColor base =
      velbrin::theme::default_theme_colors().color(velbrin::theme::ThemeSlot::bg_base);
  const float expected[3] = {base.r, base.g, base.b};
  // Byte offset of the pixel at x 615, y 300 in three-byte rows: (300 * 1230 + 615) * 3 = 1108845.
  const std::size_t centre = (300u * 1230u + 615u) * 3u;
  const auto painted = [&](const Shot& shot) {
    // An incomplete or failed shot is refused before the centre is read, which keeps the index in
    // range.
    if (shot.rgb.size() != 1230u * 600u * 3u) return false;
    for (int channel = 0; channel < 3; ++channel) {
      // Theme channels are scaled by 255 to compare with bytes, and a difference of up to 2 is
      // allowed for rounding.
      if (std::abs(shot.rgb[centre + channel] - expected[channel] * 255) > 2) return false;
    }
    return true;
  };
  EXPECT_TRUE(velbrin::testing_support::eventually([&] {
    // Each attempt uses the same path in the working directory, so the two tests pass different
    // names to keep their pictures apart.
    return painted(screenshot(display, *window, attributes.width, attributes.height,
                              std::filesystem::current_path() / screenshot_name));
  }));

  // A close request reaches the application, which closes its main window and ends normally.
  send_close_request(display, *window);
  EXPECT_EQ(velbrin.wait(10s), 0) << velbrin.standard_error();
  XCloseDisplay(display);
}

TEST(FirstWindow, OpensFramelessAtItsSizeAndTitle) {
  TempFolder home;
  expect_first_window({}, "Velbrin", home, "first-window.ppm");
}

TEST(FirstWindow, IsolatedRootIsBuiltAndNamedInTheTitle) {
  TempFolder home;
  const std::filesystem::path root = home.path() / "isolated";
  // The test only names the root and does not create it, so the folders checked below must come
  // from the program.
  expect_first_window({"--isolated-gui-root", root.string()}, "Velbrin \u2014 isolated", home,
                      "first-window-isolated.ppm");
  EXPECT_TRUE(std::filesystem::is_directory(root / "config"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "data"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "cache"));
  // This is where the configuration would go under the XDG_CONFIG_HOME given above; the isolated
  // run must leave it uncreated.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "config" / "velbrin"));
}

}  // namespace
