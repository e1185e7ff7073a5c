/*
 * Runs the program on an Xvfb display with its own home folder, sends it keys and pointer events
 * through XTEST, and judges it by its pixels, windows and log. The constructor starts server,
 * window manager and program in that order, and shown() must succeed before a test sends input.
 * Input goes out without waiting for its effect, so tests follow it with a wait: settled_shot()
 * for a window at rest, or shown_at(), drawn_in() and gone_from() for a change against an earlier
 * picture. The free functions at the end compare pixels, write small shell scripts that stand in
 * for programs, and read back files and X selections.
 */
#include "journey.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "../../support/process_children.h"
#include "testing/eventually.h"
#include "testing/thread_times.h"

namespace velbrin::journeys {

using namespace std::chrono_literals;

namespace {

// A window manager has taken the screen once the root names its check window.
bool screen_managed(Display* display) {
  // Reads a single item of the property. A missing property is still answered with Success, but
  // with a count of 0, so the count decides.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &count, &after, &data) == Success &&
                     count == 1;
  if (data != nullptr) XFree(data);
  return named;
}

}  // namespace
using testing_support::eventually;

// Does not report failure itself: without a server or a display connection it leaves members
// unset, which shown() turns into a failed assertion.
Journey::Journey(JourneyOptions options) : xvfb_(options.screen, options.server_arguments) {
  if (xvfb_.name().empty()) return;
  std::filesystem::create_directories(config_folder());
  // Config files and whatever `before_start` prepares are in place before the program starts and
  // can read them.
  for (const auto& [name, text] : options.config_files) std::ofstream(config_folder() / name) << text;
  if (options.before_start) options.before_start(home());
  display_ = XOpenDisplay(xvfb_.name().c_str());
  if (display_ != nullptr && !options.window_manager.empty()) {
    window_manager_.emplace(
        options.window_manager,
        std::map<std::string, std::string>{{"DISPLAY", xvfb_.name()}, {"HOME", home().string()}});
    // The window manager has to own the screen before the program maps its first window, so that
    // this window is managed from the start.
    eventually([&] { return screen_managed(display_); }, kHangDeadline);
  }
  // Home and the XDG folders all lie under the test's own home, which keeps the settings of the
  // user running the tests out of the journey. The blank Wayland name and the xcb platform point
  // the toolkit at the Xvfb display.
  std::map<std::string, std::string> environment = {{"DISPLAY", xvfb_.name()},
                                                    {"HOME", home().string()},
                                                    {"XDG_CONFIG_HOME", (home() / "config").string()},
                                                    {"XDG_CACHE_HOME", (home() / "cache").string()},
                                                    {"XDG_DATA_HOME", (home() / "data").string()},
                                                    {"XDG_STATE_HOME", (home() / "state").string()},
                                                    {"XDG_RUNTIME_DIR", ""},
                                                    {"WAYLAND_DISPLAY", ""},
                                                    {"DBUS_SESSION_BUS_ADDRESS", ""},
                                                    {"VELBRIN_DEBUG", "1"},
                                                    {"SHELL", options.shell},
                                                    {"QT_QPA_PLATFORM", "xcb"}};
  // Applied last, so a test's own value replaces a default of the same name.
  for (const auto& [name, value] : options.environment) environment[name] = value;
  std::vector<std::string> argv = {options.program.empty() ? std::string(VELBRIN_EXECUTABLE)
                                                           : options.program};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  program_.emplace(std::move(argv), environment);
  // A window can vanish between being found and being asked about, and Xlib's default error
  // handler would end the test process for that.
  test_support::tolerate_vanished_windows();
}

// The program goes first, while the display it draws on is still connected to the test.
Journey::~Journey() {
  if (program_) program_->terminate();
  if (display_ != nullptr) XCloseDisplay(display_);
}

::testing::AssertionResult Journey::shown() {
  if (display_ == nullptr || !program_) return ::testing::AssertionFailure() << "Xvfb did not start";
  if (!test_support::XKeyboard::available(display_))
    return ::testing::AssertionFailure() << "the server has no XTEST extension";
  // The wait also ends when the program exits, so a crash at start fails at once with its log. The
  // window is looked up again afterwards to tell the two outcomes apart.
  if (!eventually([&] { return window().has_value() || !running(); }, kHangDeadline) || !window())
    return ::testing::AssertionFailure() << "no window; the program's log:\n" << log();
  // The first view is laid out and painted before anyone types.
  settled_shot();
  return ::testing::AssertionSuccess();
}

// Lists the direct children of the main window that are viewable, leaving out unmapped ones. Empty
// when there is no main window.
std::vector<Window> Journey::mapped_child_windows() {
  std::vector<Window> found;
  const std::optional<Window> top = window();
  if (!top) return found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, *top, &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
      found.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

::testing::AssertionResult Journey::on_native_surface() {
  // The native surface shows as exactly one mapped child window; none, or more than one, keeps the
  // wait going until the deadline.
  if (eventually([&] { return mapped_children().size() == 1; }, kHangDeadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the pane is not on the native surface\n" << log();
}

std::vector<Rect> Journey::mapped_children() {
  std::vector<Rect> found;
  for (const Window child : mapped_child_windows()) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, child, &attributes))
      found.push_back(Rect{attributes.x, attributes.y, attributes.width, attributes.height});
  }
  return found;
}

std::optional<Window> Journey::window(const std::string& title) {
  if (display_ == nullptr) return std::nullopt;
  // Other titles are looked up as given; the main window's needs the looser match below.
  if (title != "Velbrin") return test_support::find_window(display_, title);
  // With an agent's pane focused the main window's title names it: "● Running — notes — Velbrin".
  return test_support::find_window(display_, [](std::string_view shown) {
    return shown == "Velbrin" || shown.ends_with(" \u2014 Velbrin");
  });
}

// Gives the window's place on the root, the coordinates that XTEST motion takes.
std::optional<Rect> Journey::geometry(const std::string& title) {
  const std::optional<Window> found = window(title);
  XWindowAttributes attributes;
  if (!found || !XGetWindowAttributes(display_, *found, &attributes)) return std::nullopt;
  int x = 0, y = 0;
  Window child;
  // The position in the attributes is relative to the parent, which is a frame under many window
  // managers. With a frame at (100, 50) and the window at (3, 20) inside it, the attributes say
  // (3, 20) while the root position is (103, 70).
  XTranslateCoordinates(display_, *found, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return Rect{x, y, attributes.width, attributes.height};
}

Window Journey::top_window_at(int root_x, int root_y) {
  const Window root = DefaultRootWindow(display_);
  int x = 0, y = 0;
  Window top = None;
  // Translating from the root to the root leaves the point as it is; the call is made for its last
  // result, the root's child that contains the point. Under a window manager this may be a frame,
  // not the program's own window.
  if (!XTranslateCoordinates(display_, root, root, root_x, root_y, &x, &y, &top)) return None;
  return top;
}

// Walks from the focus window up through its parents. It stops at the root, and the special values
// None and PointerRoot belong to no window, so they give false.
bool Journey::focus_lies_in(Window top) {
  const Window root = DefaultRootWindow(display_);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  // The focus window or one of its ancestors is the top-level window.
  while (focus != None && focus != PointerRoot && focus != root) {
    if (focus == top) return true;
    Window parent = None, up_root = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, focus, &up_root, &parent, &children, &count)) return false;
    // Only the parent is wanted, but Xlib allocates the child list as well, and it has to be freed
    // on each step.
    if (children != nullptr) XFree(children);
    focus = parent;
  }
  return false;
}

// Sets the focus to the pointer root, which sends keys to whatever window the pointer is over, so
// keys arrive even where no window manager hands out focus. It leaves the focus alone when the
// window at the point already has it, when that window is a pop-up, or when the pointer root is
// already set.
void Journey::focus_window_at(int root_x, int root_y) {
  const Window top = top_window_at(root_x, root_y);
  // A window the toolkit focused on a click keeps that focus: handing it back to the pointer root
  // makes the toolkit report the window as left a moment later, although keys still reach it.
  // A pop-up (a menu, a list) takes no focus: the toolkit closes it once the window that opened it
  // has lost the focus for a moment.
  XWindowAttributes attributes;
  if (top != None && (focus_lies_in(top) ||
                      (XGetWindowAttributes(display_, top, &attributes) && attributes.override_redirect)))
    return;
  // Set again, the pointer root would take a later focus change time: the toolkit's request for
  // the focus on a click it has not read yet carries the click's time, and would be refused.
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == PointerRoot) return;
  XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
}

// Run before each key the Journey sends. The first time, unless a test has already moved the
// pointer, it puts the pointer 12 pixels below the top edge of the main window, halfway across: a
// window at (0, 0) that is 1230 wide gets (615, 12). Later calls leave the pointer where the test
// put it and only see to the focus.
void Journey::aim_keys() {
  if (!pointer_placed_) {
    const std::optional<Rect> main = geometry();
    if (main)
      XTestFakeMotionEvent(display_, DefaultScreen(display_), main->x + main->width / 2, main->y + 12, 0);
    pointer_placed_ = true;
  }
  XSync(display_, False);
  Window root = None, child = None;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  if (XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &x, &y, &mask))
    focus_window_at(root_x, root_y);
  else
    XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
  // The server has taken the focus change before the caller's key events follow.
  XSync(display_, False);
}

void Journey::chord(std::initializer_list<KeySym> keys) { chord(std::vector<KeySym>(keys)); }

// Presses the keys in the given order and releases them in reverse. Control, Shift, T goes down in
// that order and comes up as T, Shift, Control, so the modifiers are held for the whole time T is
// down.
void Journey::chord(const std::vector<KeySym>& keys) {
  aim_keys();
  for (const KeySym key : keys)
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key)
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *key), False, CurrentTime);
  XFlush(display_);
}

void Journey::tap(KeySym key) {
  aim_keys();
  test_support::XKeyboard(display_).tap(key);
}

// Sends one half of a key stroke, for keys held across other steps; a key sent down stays down
// until the test sends it up.
void Journey::key(KeySym key, bool down) {
  aim_keys();
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), down ? True : False, CurrentTime);
  XFlush(display_);
}

// Takes the keycode as it is, with no lookup from a keysym, so the server's keyboard layout
// decides what it means.
void Journey::tap_keycode(KeyCode keycode) {
  aim_keys();
  XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
  XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
  XFlush(display_);
}

void Journey::keycode(KeyCode keycode, bool down) {
  aim_keys();
  XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
  XFlush(display_);
}

void Journey::type(std::string_view ascii) {
  aim_keys();
  test_support::XKeyboard(display_).type(ascii);
}

::testing::AssertionResult Journey::at_once(const std::function<void()>& send) {
  // Stops the program while `send` runs, so that all its events are waiting together when the
  // program goes on. `send` must not wait for a reaction, since a stopped program gives none.
  const pid_t pid = program_->pid();
  ::kill(pid, SIGSTOP);
  // Stopped once its state in /proc says so; keys sent before would be read on their own.
  if (!eventually([&] { return test_support::process_state(pid) == 'T'; }, kHangDeadline)) {
    ::kill(pid, SIGCONT);
    // The program has been told to continue by now, so later steps do not meet a stopped one.
    return ::testing::AssertionFailure() << "the program was not seen stopped: no keys sent";
  }
  send();
  // The server has handled every event sent before the program wakes; otherwise the last ones
  // could arrive after it had started reading.
  XSync(display_, False);
  ::kill(pid, SIGCONT);
  return ::testing::AssertionSuccess();
}

// Coordinates count from the main window's top left corner, so (842, 94) in a window at (100, 50)
// is (942, 144) on the root. Without a main window nothing moves.
void Journey::move_pointer(int x, int y) {
  const std::optional<Rect> main = geometry();
  if (!main) return;
  // The focus is settled for the target point, not for where the pointer is now.
  focus_window_at(main->x + x, main->y + y);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), main->x + x, main->y + y, 0);
  XSync(display_, False);
  pointer_placed_ = true;
}

// Like move_pointer(), but leaves the focus untouched, as a button is held down meanwhile, and
// waits for the program after each step.
void Journey::drag_pointer(int x, int y) {
  const std::optional<Rect> main = geometry();
  if (!main) return;
  XTestFakeMotionEvent(display_, DefaultScreen(display_), main->x + x, main->y + y, 0);
  XSync(display_, False);
  pointer_placed_ = true;
  // The program takes each motion on its own before the next: queued motions are merged.
  idle(10s);
}

// Acts wherever the pointer is, so move it first. A press without its release leaves the button
// held, which is how a drag is made.
void Journey::button(unsigned number, bool down) {
  XTestFakeButtonEvent(display_, number, down ? True : False, 0);
  XSync(display_, False);
}

void Journey::click(int x, int y, unsigned number) {
  move_pointer(x, y);
  // Kept fixed: under load a press on an Agent Dock project row was lost both with no pause and
  // with a wait for the program to be idle.
  std::this_thread::sleep_for(30ms);
  button(number, true);
  button(number, false);
}

::testing::AssertionResult Journey::open_tab(const std::function<bool()>& ready) {
  // `ready` is the test's own sign that the new shell runs, such as a file its script touches.
  chord({XK_Control_L, XK_Shift_L, XK_t});
  if (!eventually(ready, kHangDeadline))
    return ::testing::AssertionFailure() << "the tab's shell did not start:\n" << log();
  // The new pane has its size and its first frame before the test types; a program that never
  // stops printing keeps it busy, so this is no assertion.
  idle(10s);
  return ::testing::AssertionSuccess();
}

// Counts live processes under the program by name, and gives 0 when the program was never started.
int Journey::children_named(std::string_view name) const {
  if (!program_) return 0;
  return static_cast<int>(test_support::live_children_named(program_->pid(), name).size());
}

// Without a main window the result is an empty Shot with width 0, which settled_shot() checks for.
// A non-empty name also saves the picture.
Shot Journey::shot(std::string_view name) {
  const std::optional<Window> main = window();
  return main ? shot_of(*main, name) : Shot{};
}

Shot Journey::shot_of(Window target, std::string_view name) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, target, &attributes)) return {};
  if (name.empty()) return test_support::grab(display_, target, 0, 0, attributes.width, attributes.height);
  // Saved in the test's working folder, so an equal name there names the same file.
  return test_support::screenshot(display_, target, attributes.width, attributes.height,
                                  std::filesystem::current_path() / (std::string(name) + ".ppm"));
}

// Measures how much CPU time the program's threads use while this thread sleeps for `span`. Up to
// 5 ms is allowed, which is 2.5% of a 200 ms span.
bool Journey::quiet_for(std::chrono::milliseconds span) {
  // A trace of work is allowed: a cursor blink wakes the program on its own.
  constexpr long long kQuietNanoseconds = 5'000'000;
  const pid_t pid = program_ ? program_->pid() : 0;
  const auto ran_before = testing_support::thread_run_times(pid);
  std::this_thread::sleep_for(span);
  // The run time alone would miss a thread that is ready but has not been given a CPU, so no
  // thread may be runnable at the end either.
  return testing_support::run_nanoseconds_since(ran_before, testing_support::thread_run_times(pid)) <
             kQuietNanoseconds &&
         testing_support::runnable_threads(pid) == 0;
}

// Tries spans of 100 ms until one is quiet or `limit` has passed. False means the program stayed
// busy, and the callers here go on regardless.
bool Journey::idle(std::chrono::milliseconds limit) {
  return eventually([&] { return quiet_for(100ms); }, limit);
}

namespace {

// The running test's full name as a file name: journeys run side by side in one folder.
std::string current_test_name() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "journey";
  // Parameterised tests have slashes in their names, which would be read as folders:
  // "Sizes/Pane.Opens/0" becomes "Sizes-Pane.Opens-0".
  std::ranges::replace(name, '/', '-');
  return name;
}

}  // namespace

// Takes a picture, watches the program for 200 ms, takes a second one and returns it once the two
// agree in the watched area. `watched` works out that area from the newer picture, so it can
// follow something that moves; without it the whole window counts. When the deadline passes it
// throws, naming the caller's line.
Shot Journey::settled_shot(const std::function<Rect(const Shot&)>& watched, std::source_location caller) {
  // Still pixels alone would also be those of a program that has not yet had a CPU to handle
  // the last key or click: the program must have been quiet over the same moment as well.
  Shot settled;
  Rect area;
  std::string_view unsettled;
  const bool held = eventually(
      [&] {
        const Shot first = shot();
        const bool quiet = quiet_for(200ms);
        settled = shot();
        area = watched ? watched(settled) : Rect{0, 0, settled.width, settled.height};
        // The first reason that applies is kept for the failure message, and an empty text means
        // settled. A resize between the pictures compares as -1, which is not 0 and so counts as
        // changing. For a whole window of 1230x600, 369000 or more nearly black pixels count as
        // not yet painted.
        unsettled = settled.width == 0                         ? "no window was shown"
                    : !quiet                                   ? "the program kept working"
                    : count_changed(first, settled, area) != 0 ? "its pixels kept changing"
                    : count_near(settled, area, 0, 0, 0, 2) >= area.width * area.height / 2
                        ? "more than half of it stayed black"
                        : "";
        return unsettled.empty();
      },
      kHangDeadline);
  if (held) return settled;
  // The journey ends here: its later waits would only stretch it past the test's time limit.
  const std::string picture = "unsettled-" + current_test_name() + "-" + std::to_string(++unsettled_shots_);
  shot(picture);
  std::ostringstream failure;
  failure << caller.file_name() << ":" << caller.line() << ": the window did not settle at (" << area.x
          << ", " << area.y << ") " << area.width << "x" << area.height << " within "
          << std::chrono::duration_cast<std::chrono::seconds>(kHangDeadline).count() << " s: " << unsettled
          << "; its last picture is " << picture << ".ppm; the program's log:\n"
          << log();
  throw std::runtime_error(failure.str());
}

std::string Journey::log() { return program_ ? program_->standard_error() : std::string(); }

// Asks for the exit status without waiting: as long as there is none, the program runs.
bool Journey::running() { return program_ && !program_->wait(0ms).has_value(); }

// Compares a box of 80x16 pixels centred on the point. More than 50 of its 1280 pixels must
// differ, so a few stray ones are not enough.
bool changed_around(const Shot& before, const Shot& now, int x, int y) {
  return count_changed(before, now, Rect{x - 40, y - 8, 80, 16}) > 50;
}

// Waits for something to appear at a point the test is about to use, and returns the picture that
// shows it. Throws instead of returning an assertion, so the journey cannot go on to click on
// nothing.
Shot shown_at(Journey& journey, const Shot& before, int x, int y, std::source_location caller) {
  Shot now;
  const bool shown = eventually(
      [&] {
        now = journey.shot();
        return changed_around(before, now, x, y);
      },
      kHangDeadline);
  if (shown) return now;
  // What the journey goes on to click would not be there.
  std::ostringstream failure;
  failure << caller.file_name() << ":" << caller.line() << ": nothing new was drawn around (" << x << ", "
          << y << ") within " << std::chrono::duration_cast<std::chrono::seconds>(kHangDeadline).count()
          << " s; the program's log:\n"
          << journey.log();
  throw std::runtime_error(failure.str());
}

::testing::AssertionResult drawn_in(Journey& journey, const Shot& before, const Rect& area, int pixels) {
  // Kept outside the wait so that the failure message can give the last count measured.
  int changed = 0;
  if (eventually([&] { return (changed = count_changed(before, journey.shot(), area)) > pixels; },
                 kHangDeadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << changed << " pixels of " << area << " changed, not more than " << pixels << "\n"
         << journey.log();
}

::testing::AssertionResult gone_from(Journey& journey, const Shot& before, const Rect& area, int pixels) {
  // The reverse of drawn_in(): `before` shows the area without the thing that should go, so the
  // count of differing pixels falls as it disappears.
  int changed = 0;
  if (eventually([&] { return (changed = count_changed(before, journey.shot(), area)) < pixels; },
                 kHangDeadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << changed << " pixels of " << area << " still differ, not fewer than " << pixels << "\n"
         << journey.log();
}

// A painting shell that paints nothing: it just stores the keys it is sent.
std::string recording_shell(const std::filesystem::path& folder, const std::filesystem::path& record) {
  return painting_shell(folder / "recording-shell", "", record);
}

// `paint` is shell code and must end in a newline, as `stty` follows it directly. Raw mode without
// echo hands each key to `cat` at once and unchanged, so Control-C arrives as a byte and does not
// interrupt. The record is appended to, so several panes running this script share one file.
std::string painting_shell(const std::filesystem::path& script, std::string_view paint,
                           const std::filesystem::path& record) {
  // `cat` writes each read as it comes, so the file grows key by key.
  return write_program(script, "#!/bin/sh\n" + std::string(paint) + "stty raw -echo\nexec cat >> '" +
                                   record.string() + "'\n")
      .string();
}

std::filesystem::path write_program(const std::filesystem::path& path, std::string_view text) {
  // The unnamed stream is closed at the end of this statement, so the text is on file before the
  // script is made executable and run; Linux refuses to run a file that is still open for writing.
  std::ofstream(path) << text;
  ::chmod(path.c_str(), 0755);
  return path;
}

std::filesystem::path argument_recorder(const std::filesystem::path& program,
                                        const std::filesystem::path& record) {
  // Writes one argument per line and then "started", so a test that sees that word knows the list
  // is complete. Run with `a` and `b c` it records "a", "b c", "started". The final `cat` keeps
  // the process alive until its input ends.
  return write_program(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                    record.string() + "'; done\nprintf 'started\\n' >> '" + record.string() +
                                    "'\nexec cat\n");
}

// The folder comes first, so a script in it is found before an installed program of the same name.
std::string search_path_with(const std::filesystem::path& folder) {
  const char* path = std::getenv("PATH");
  return folder.string() + ":" + (path ? path : "/usr/bin:/bin");
}

std::ostream& operator<<(std::ostream& out, const Rect& area) {
  return out << area.width << "x" << area.height << " at (" << area.x << ", " << area.y << ")";
}

std::ostream& operator<<(std::ostream& out, const TtySize& size) {
  return out << size.rows << " rows × " << size.columns << " columns";
}

// Each line holds rows and then columns: "24 80" is 24 rows of 80. Lines that do not start with
// two numbers are skipped, so other output in the file does no harm.
std::vector<TtySize> tty_sizes_in(const std::filesystem::path& file) {
  std::istringstream lines(file_bytes(file));
  std::vector<TtySize> sizes;
  std::string text;
  while (std::getline(lines, text)) {
    TtySize size;
    if (std::istringstream(text) >> size.rows >> size.columns) sizes.push_back(size);
  }
  return sizes;
}

// A file that does not exist yet reads as empty, so it can be polled before a script has written
// it.
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives 0 for a file that is missing, empty, not a number or out of range. A trailing newline is
// fine: "42\n" is 42.
long number_in(const std::filesystem::path& path) {
  const std::string text = file_bytes(path);
  try {
    return text.empty() ? 0 : std::stol(text);
  } catch (const std::exception&) {
    return 0;
  }
}

// Makes recorded keys readable in a failure message: the bytes of the Up key, ESC [ A, come out as
// \x1b[A. The backslash itself is written as \x5c, so an escape cannot be confused with typed
// text.
std::string escaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    // Without this cast a byte such as 0xE9 could be negative and print as ffffffe9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      text.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      text += hex;
    }
  }
  return text;
}

// The point must lie inside the picture; unlike the counting functions, this does not clip.
Rgb pixel(const Shot& shot, int x, int y) {
  const unsigned char* p = shot.at(x, y);
  return {p[0], p[1], p[2]};
}

Rgb rgb_of(const theme::ThemeColor& colour) {
  // Clamped first, then rounded to the nearest step: 0.5 gives 127.5 and so 128, and 1.2 gives
  // 255.
  const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {byte(colour.r), byte(colour.g), byte(colour.b)};
}

// Each channel must be within `tolerance` by itself: 200 with a tolerance of 12 takes 188 to 212.
// The area is clipped to the picture, so parts outside it add nothing.
int count_near(const Shot& shot, const Rect& area, unsigned char r, unsigned char g, unsigned char b,
               int tolerance) {
  const int wanted[3] = {r, g, b};
  int count = 0;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, shot.height); ++y) {
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, shot.width); ++x) {
      const unsigned char* pixel = shot.at(x, y);
      bool near = true;
      for (int channel = 0; channel < 3; ++channel)
        near = near && std::abs(pixel[channel] - wanted[channel]) <= tolerance;
      count += near ? 1 : 0;
    }
  }
  return count;
}

int count_changed(const Shot& before, const Shot& after, const Rect& area) {
  // Pictures of different sizes cannot be compared pixel by pixel. The -1 is neither "no change"
  // nor above any positive threshold.
  if (before.width != after.width || before.height != after.height) return -1;
  int count = 0;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, after.height); ++y) {
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, after.width); ++x) {
      const unsigned char* a = before.at(x, y);
      const unsigned char* b = after.at(x, y);
      count += (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ? 1 : 0;
    }
  }
  return count;
}

// Asks `marked` about every pixel and keeps the outermost hits. Both edges belong to the box,
// hence the + 1: marks from x = 3 to x = 5 give a width of 3.
std::optional<Rect> bounding_box(int width, int height, const std::function<bool(int x, int y)>& marked) {
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!marked(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // `right` still holds its starting value of -1 when no pixel was marked.
  if (right < 0) return std::nullopt;
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

// Takes exact matches only, so blended edge pixels of a shape stay outside the box.
std::optional<Rect> bounds_of(const Shot& shot, const Rgb& colour) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) { return pixel(shot, x, y) == colour; });
}

int open_popups(Display* display) { return static_cast<int>(popups(display).size()); }

// Pop-ups are the viewable children of the root that bypass the window manager through
// override-redirect, such as menus and lists. They come in stacking order, lowest first.
std::vector<Popup> popups(Display* display) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Popup> found;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        attributes.override_redirect)
      found.push_back({children[i], Rect{attributes.x, attributes.y, attributes.width, attributes.height}});
  }
  if (children) XFree(children);
  return found;
}

// Asks the owner of the selection for its text as any X client would: the owner puts the text into
// a property on the window named here and then sends SelectionNotify. The owner must be free to
// answer, so this cannot work while the program is stopped.
std::optional<std::string> selection_text(Display* display, Atom selection) {
  if (XGetSelectionOwner(display, selection) == None) return std::nullopt;
  // A 1x1 window that is never mapped; it exists to receive the answer and its property.
  const Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom property = XInternAtom(display, "JOURNEY_SELECTION", False);
  XConvertSelection(display, selection, utf8, property, requestor, CurrentTime);
  XFlush(display);
  XEvent answer{};
  const bool answered =
      eventually([&] { return XCheckTypedWindowEvent(display, requestor, SelectionNotify, &answer) == True; },
                 kHangDeadline);
  // Stays empty when no answer came or when the owner refused the conversion, which it signals
  // with the property None.
  std::optional<std::string> text;
  if (answered && answer.xselection.property != None)
    text = test_support::utf8_property(display, requestor, "JOURNEY_SELECTION");
  XDestroyWindow(display, requestor);
  return text;
}

// Reads the selection through a separate program, which shows that other clients can paste it too.
// `selection` is xclip's own word for it, such as "clipboard" or "primary".
std::optional<std::string> xclip_text(const std::string& display_name, std::string_view selection) {
  const std::string command = "xclip -o -target UTF8_STRING -selection " + std::string(selection) +
                              " -display " + display_name + " 2>/dev/null";
  FILE* output = ::popen(command.c_str(), "r");
  if (output == nullptr) return std::nullopt;
  std::string text;
  char chunk[4096];
  while (const std::size_t read = std::fread(chunk, 1, sizeof chunk, output)) text.append(chunk, read);
  // xclip exits with an error when it cannot get the selection, which separates "nothing there"
  // from an empty text.
  if (::pclose(output) != 0) return std::nullopt;
  return text;
}

}  // namespace velbrin::journeys
