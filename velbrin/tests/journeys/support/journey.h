#pragma once

// One user's session with the real executable: its own X server, home folder and shell, keys and
// clicks through XTEST, and what the user sees read back from the server's pixels.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "../../support/child_process.h"
#include "../../support/private_x_server.h"
#include "../../support/x_client.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "theme/tokens.h"

namespace velbrin::journeys {

using test_support::Shot;
using testing_support::kHangDeadline;

struct JourneyOptions {
  std::string screen = "1600x1000x24";
  // Arguments of the private X server after its own.
  std::vector<std::string> server_arguments;
  // The login shell of new terminal tabs (an absolute path).
  std::string shell = "/bin/sh";
  // Files written into the program's configuration folder before it starts, by name.
  std::map<std::string, std::string> config_files;
  // Runs on the private home once the configuration files are written, before the program
  // starts: for what plain files cannot say (FIFOs, modes, links).
  std::function<void(const std::filesystem::path& home)> before_start;
  // Variables added to (or, when empty, removed from) the program's environment.
  std::map<std::string, std::string> environment;
  std::vector<std::string> arguments;
  // The executable to run; empty: the program under test.
  std::string program;
  // A window manager's argument vector, started on the private server before the program and
  // waited for until it manages the screen; empty: none, and the program's windows lie where it
  // puts them.
  std::vector<std::string> window_manager;
};

// The window manager a journey starts where a window manager's part matters (scripts/install-deps
// installs it), and its command line.
inline constexpr const char* kWindowManagerProgram = "/usr/bin/openbox";
inline std::vector<std::string> window_manager_command() { return {kWindowManagerProgram, "--sm-disable"}; }

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& area);

// One pixel's colour.
struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
  friend auto operator<=>(const Rgb&, const Rgb&) = default;
};
Rgb pixel(const Shot& shot, int x, int y);
// A theme colour as the 8-bit pixel it is drawn with.
Rgb rgb_of(const theme::ThemeColor& colour);

// The side panel's view strip at the main window's left edge, at the default interface scale:
// its width in pixels and the middle of its three buttons (Agent Dock, Projects, Orchestrators).
// Everything in the side panel lies this much right of the window's edge.
inline constexpr int kViewStripWidth = 53;
inline constexpr int kViewButtonX = 26;
inline constexpr int kAgentDockButtonY = 60, kProjectsButtonY = 103, kOrchestratorsButtonY = 146;

class Journey {
 public:
  explicit Journey(JourneyOptions options = {});
  ~Journey();
  Journey(const Journey&) = delete;
  Journey& operator=(const Journey&) = delete;

  // The main window is shown; otherwise a failure carrying the program's log.
  ::testing::AssertionResult shown();

  // The top-level window with this title, looked up anew (Qt replaces native windows); the main
  // window also while its title names a focused agent pane.
  std::optional<Window> window(const std::string& title = "Velbrin");
  // Its place on the screen.
  std::optional<Rect> geometry(const std::string& title = "Velbrin");

  // Keys go to whatever window is under the pointer, as with focus-follows-mouse; the pointer is
  // first put on the main window's title bar unless a test moved it elsewhere.
  void chord(std::initializer_list<KeySym> keys);
  void chord(const std::vector<KeySym>& keys);
  void tap(KeySym key);
  // One key pressed or released alone: for a key held across others, as a hand holds Shift.
  void key(KeySym key, bool down);
  // The key at this X keycode, whatever the keyboard mapping puts there.
  void tap_keycode(KeyCode keycode);
  // The same, pressed or released alone: a key held across others on a layout set while running.
  void keycode(KeyCode keycode, bool down);
  void type(std::string_view ascii);
  // The keys `send` makes reach the program in one read, as a fast typist's or a tool's do: the
  // program is stopped while they are sent and goes on once the server has queued them all. Fails,
  // sending nothing, when the program is not seen stopped.
  [[nodiscard]] ::testing::AssertionResult at_once(const std::function<void()>& send);
  // A button press and release at a point of the main window.
  void click(int x, int y, unsigned button = 1);
  // The pointer to a point of the main window, without a press.
  void move_pointer(int x, int y);
  // The pointer to a point of the main window while a button is held: without the focus reset of
  // move_pointer, which a drag would take for a focus loss.
  void drag_pointer(int x, int y);
  void button(unsigned button, bool down);

  // Ctrl+Shift+T, then waits until `ready` holds (the new tab's shell has started).
  ::testing::AssertionResult open_tab(const std::function<bool()>& ready);
  // Live children of the program whose process name is `name` ("bash", "cat").
  int children_named(std::string_view name) const;
  // The mapped child windows of the main window (a pane's native surface), with their place in it.
  std::vector<Rect> mapped_children();
  std::vector<Window> mapped_child_windows();
  // Whether, before the hang deadline, the window's one pane shows on a native surface (one mapped
  // child window). A failure carries the program's log.
  ::testing::AssertionResult on_native_surface();

  // The window's pixels; with a name, also written to `<name>.ppm` in the working folder so a
  // person can look at what the test saw.
  Shot shot(std::string_view name = {});
  Shot shot_of(Window window, std::string_view name = {});

  // The window once it is painted and `watched` of it holds still: two shots a moment apart agree
  // there, the program was idle in between, and less than half of it is black (a window Qt has
  // just replaced is black at first).
  // Without `watched`, the whole window. When that does not come by the hang deadline, the journey
  // fails at once: an exception names what did not hold still, with its picture and the log.
  Shot settled_shot(const std::function<Rect(const Shot&)>& watched = {},
                    std::source_location caller = std::source_location::current());
  // The program has handled what it was given: over a moment none of its threads did more than a
  // trace of work, and none waits for a CPU at its end. False when that did not come by `limit`.
  bool idle(std::chrono::milliseconds limit = kHangDeadline);

  std::string log();
  bool running();
  test_support::ChildProcess& program() { return *program_; }
  Display* display() { return display_; }
  // The private server's display name (":12"), for a test's own X clients.
  const std::string& display_name() const { return xvfb_.name(); }
  const std::filesystem::path& home() const { return home_.path(); }
  std::filesystem::path config_folder() const { return home_.path() / "config" / "velbrin"; }

 private:
  void aim_keys();
  // Keys go to the window at a point of the screen: the focus follows the pointer, unless the
  // focus already lies in that window or the window is a pop-up.
  void focus_window_at(int root_x, int root_y);
  // The top-level window at a point of the screen; None over the bare root.
  Window top_window_at(int root_x, int root_y);
  bool focus_lies_in(Window top);
  bool quiet_for(std::chrono::milliseconds span);

  testing_support::TempFolder home_;
  test_support::PrivateXServer xvfb_;
  std::optional<test_support::ChildProcess> window_manager_;
  std::optional<test_support::ChildProcess> program_;
  Display* display_ = nullptr;
  bool pointer_placed_ = false;
  // Pictures saved of windows that did not settle, for their names.
  int unsettled_shots_ = 0;
};

// Whether `now` differs from `before` around a point: what was opened last is drawn there.
bool changed_around(const Shot& before, const Shot& now, int x, int y);
// The window once it differs from `before` around a point; past the hang deadline the journey
// ends with a failure naming the caller.
Shot shown_at(Journey& journey, const Shot& before, int x, int y,
              std::source_location caller = std::source_location::current());

// Whether, before the hang deadline, more than `pixels` of `area` come to differ from `before`:
// what the journey opened is drawn there. A failure carries the program's log.
::testing::AssertionResult drawn_in(Journey& journey, const Shot& before, const Rect& area, int pixels);
// Whether, before the hang deadline, fewer than `pixels` of `area` differ from `before` again:
// what was open there is gone.
::testing::AssertionResult gone_from(Journey& journey, const Shot& before, const Rect& area, int pixels);

// A shell that puts its terminal in raw mode without echo and appends every byte it reads to
// `record`: what a program in the pane received, key by key. Written under `folder`; returns its
// path for `JourneyOptions::shell`.
std::string recording_shell(const std::filesystem::path& folder, const std::filesystem::path& record);
// A shell that first runs `paint` (shell lines drawing what a journey looks for), then records
// what it reads as recording_shell does. Written as `script`; returns its path.
std::string painting_shell(const std::filesystem::path& script, std::string_view paint,
                           const std::filesystem::path& record);

// A terminal's size as `stty size` prints it.
struct TtySize {
  int rows = 0;
  int columns = 0;
  friend bool operator==(const TtySize&, const TtySize&) = default;
};
std::ostream& operator<<(std::ostream& out, const TtySize& size);
// Every size line of a file that the pane's program appends `stty size` to.
std::vector<TtySize> tty_sizes_in(const std::filesystem::path& file);

// Writes `text` to `path` as an executable script; returns `path`.
std::filesystem::path write_program(const std::filesystem::path& path, std::string_view text);

// A stand-in agent that writes each of its arguments on a line of `record`, then "started", and
// waits. Written as `program`; returns its path.
std::filesystem::path argument_recorder(const std::filesystem::path& program,
                                        const std::filesystem::path& record);

// The test's own search path with `folder` first: for a PATH that finds a journey's stand-ins.
std::string search_path_with(const std::filesystem::path& folder);

// The whole file, or empty when it does not exist yet.
std::string file_bytes(const std::filesystem::path& path);
// The number a program last wrote to the file (a count it keeps there); 0 before the first, and
// when read between the file's truncation and the write.
long number_in(const std::filesystem::path& path);

// Bytes as a C-style escaped text, for readable failures ("\x1bOP").
std::string escaped(std::string_view bytes);

// Pixels of the shot inside `area` within `tolerance` of the colour in every channel.
int count_near(const Shot& shot, const Rect& area, unsigned char r, unsigned char g, unsigned char b,
               int tolerance = 8);
// Pixels of `area` that differ between two shots of one size.
int count_changed(const Shot& before, const Shot& after, const Rect& area);
// The smallest rectangle of a `width` x `height` picture holding every point where `marked`
// holds; none when it holds nowhere.
std::optional<Rect> bounding_box(int width, int height, const std::function<bool(int x, int y)>& marked);
// Every pixel of the shot in exactly `colour`, as the smallest rectangle holding them.
std::optional<Rect> bounds_of(const Shot& shot, const Rgb& colour);

// A selection's text (XA_PRIMARY, or the CLIPBOARD atom) as any other X client reads it; none
// when nobody owns it or the owner does not answer.
std::optional<std::string> selection_text(Display* display, Atom selection);

// A selection ("primary" or "clipboard") as xclip prints it on the private display; none when
// xclip finds no owner or no text.
std::optional<std::string> xclip_text(const std::string& display_name, std::string_view selection);

// Mapped pop-up windows (menus and lists that bypass the window manager) on the screen: how many,
// and each one with its place on the screen.
int open_popups(Display* display);
struct Popup {
  Window window = 0;
  Rect place;
};
std::vector<Popup> popups(Display* display);

}  // namespace velbrin::journeys
