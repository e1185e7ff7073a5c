// The real executable keeps its layout across a restart: two tabs and a split are opened with
// the keyboard, the program is closed, and the next start in the same home shows the same dock.

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "../support/child_process.h"
#include "../support/private_x_server.h"
#include "../support/process_children.h"
#include "../support/x_client.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using velbrin::test_support::ChildProcess;
using velbrin::test_support::find_window;
using velbrin::test_support::press_chord;
using velbrin::test_support::PrivateXServer;
using velbrin::test_support::send_close_request;
using velbrin::testing_support::TempFolder;

// Every pane comes from this profile (a split runs what a new tab runs), so every tab is saved.
constexpr const char* kProfiles =
    "[[profile]]\nid = \"sh\"\nname = \"sh\"\n[profile.shell]\nprogram = \"/bin/sh\"\n";
constexpr const char* kTree =
    "(split row (1.0000 (tabs active=1 t:\"sh\" t:\"sh\")) (1.0000 (tabs active=0 t:\"sh\")))";
const std::string kSavedLayout =
    std::string("version 4\nside_panel_mode auto\nside_panel_px 250\ncenter ") + kTree + "\n";

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using velbrin::testing_support::eventually;

// One run of the program in the home folder on its own X server.
class ProgramRun {
 public:
  explicit ProgramRun(const TempFolder& home)
      : velbrin_({VELBRIN_EXECUTABLE}, {{"DISPLAY", xvfb_.name()},
                                        {"HOME", home.path().string()},
                                        {"XDG_CONFIG_HOME", (home.path() / "config").string()},
                                        {"XDG_CACHE_HOME", (home.path() / "cache").string()},
                                        {"XDG_RUNTIME_DIR", ""},
                                        {"WAYLAND_DISPLAY", ""},
                                        {"VELBRIN_DEBUG", "1"},
                                        {"SHELL", "/bin/sh"},
                                        {"QT_QPA_PLATFORM", "xcb"}}) {
    display_ = XOpenDisplay(xvfb_.name().c_str());
    velbrin::test_support::tolerate_vanished_windows();
    if (display_ != nullptr)
      eventually([&] { return window().has_value() || velbrin_.wait(0ms).has_value(); });
  }
  ~ProgramRun() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  bool shown() { return window().has_value(); }
  // Shells only: the program starts other helpers too.
  int sessions() const {
    return static_cast<int>(velbrin::test_support::live_children_named(velbrin_.pid(), "sh").size());
  }
  // Qt makes a new native window when the first terminal pane appears, so keys follow the
  // pointer, which rests on the window's title bar, rather than a window id.
  void chord(std::initializer_list<KeySym> keys) {
    XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), 600, 15, CurrentTime);
    press_chord(display_, keys);
  }
  std::string log() { return velbrin_.standard_error(); }
  // The window manager's close; the program stops its sessions and ends. A request that met a
  // native window on its way out is sent again (the program ignores repeats while it stops).
  std::optional<int> close() {
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (const std::optional<Window> target = window()) send_close_request(display_, *target);
      if (const std::optional<int> code = velbrin_.wait(5s)) return code;
    }
    return std::nullopt;
  }

 private:
  PrivateXServer xvfb_{"1600x1000x24"};
  ChildProcess velbrin_;
  Display* display_ = nullptr;

  std::optional<Window> window() { return find_window(display_, "Velbrin"); }
};

TEST(WorkbenchRestore, TwoTabsAndASplitComeBackAfterARestart) {
  TempFolder home;
  const std::filesystem::path config = home.path() / "config" / "velbrin";
  std::filesystem::create_directories(config);
  std::ofstream(config / "profiles.toml") << kProfiles;
  const std::filesystem::path saved = config / "workbench.sexpr";

  {
    ProgramRun first(home);
    ASSERT_TRUE(first.shown()) << first.log();
    std::this_thread::sleep_for(300ms);
    for (int tab = 1; tab <= 2; ++tab) {
      first.chord({XK_Control_L, XK_Shift_L, XK_t});
      ASSERT_TRUE(eventually([&] { return first.sessions() == tab; })) << first.log();
      std::this_thread::sleep_for(300ms);
    }
    first.chord({XK_Control_L, XK_backslash});
    ASSERT_TRUE(eventually([&] { return first.sessions() == 3; })) << first.log();
    EXPECT_EQ(first.close(), 0) << first.log();
    // Every shell was stopped before the program ended.
    EXPECT_NE(first.log().find("all sessions closed"), std::string::npos) << first.log();
  }
  ASSERT_EQ(read_text(saved), kSavedLayout);

  {
    ProgramRun second(home);
    ASSERT_TRUE(second.shown()) << second.log();
    // The restored window starts one terminal per saved tab and shows the saved tree.
    ASSERT_TRUE(eventually([&] { return second.sessions() == 3; })) << second.log();
    // The restore's log line may follow the shells it started.
    EXPECT_TRUE(eventually([&] {
      return second.log().find(std::string("workbench_io: restored ").append(kTree).append("\n")) !=
             std::string::npos;
    })) << second.log();
    // Closing writes the window's own layout again.
    std::filesystem::remove(saved);
    EXPECT_EQ(second.close(), 0) << second.log();
  }
  EXPECT_EQ(read_text(saved), kSavedLayout);
}

}  // namespace
