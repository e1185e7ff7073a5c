/*
 * Launches a terminal on an X server with a generated script as its shell, brings its window to a
 * known grid, and then sends it keys and reads its pixels. The constructor writes the script and
 * starts the process; start() must succeed before keys are sent, because it finds the window and
 * gives it the keyboard. Script and rig talk through files in the run's folder: `sizing` holds the
 * script back, `size` carries the grid and `ready` reports that set-up is over. The remaining
 * helpers supply background load, polling, statistics and command-line options.
 */
#include "terminal_rig.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "../../velbrin/tests/support/x_client.h"

namespace velbrin::bench {

using namespace std::chrono_literals;

namespace {

// Folders are tried in PATH order and the first hit wins, as in a shell; without PATH the two
// usual folders are searched.
std::optional<std::string> on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// A file that does not exist reads as an empty string. Callers polling for a file the script has
// yet to write rely on that.
std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct GridSize {
  int rows = 0;
  int columns = 0;
};

// What the script's `stty size` loop wrote last.
std::optional<GridSize> reported_size(const std::filesystem::path& folder) {
  // The script writes `size.new` and renames it over `size`, so a read does not meet a
  // half-written line.
  std::istringstream in(read_text(folder / "size"));
  GridSize size;
  // `stty size` prints rows before columns. A missing or empty file fails here and means that no
  // size is known yet.
  if (!(in >> size.rows >> size.columns)) return std::nullopt;
  return size;
}

// The biggest mapped top-level window (the terminal's: there is nothing else on the server) whose
// title `matches` accepts.
std::optional<Window> biggest_window(Display* display, const std::function<bool(std::string_view)>& matches) {
  Window root, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return std::nullopt;
  std::optional<Window> found;
  long best = 0;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
      continue;
    // A window without a title counts as having an empty one: the filter used for a peer accepts
    // it, the one for Velbrin does not.
    if (!matches(test_support::utf8_property(display, children[i], "_NET_WM_NAME").value_or(""))) continue;
    const long area = static_cast<long>(attributes.width) * attributes.height;
    // The 100-pixel floor keeps tiny helper windows out. On equal areas the first one listed
    // stays.
    if (area > best && attributes.width > 100 && attributes.height > 100) {
      best = area;
      found = children[i];
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// A program just linked sits in the page cache in the large blocks its writer left, and a fault
// maps a whole block: its code would count several MB more than after it was read from disk, as
// an installed program is. Every terminal starts from its executable read afresh.
void drop_cached_executable(const std::string& executable) {
  // Failing to drop the pages is printed but does not stop the run; the terminal then starts from
  // whatever is cached.
  const int file = ::open(executable.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    fmt::print("{}: cannot open it to drop its cached pages: {}\n", executable, std::strerror(errno));
    return;
  }
  ::fdatasync(file);  // only pages written back can be dropped
  // Offset 0 with length 0 covers the whole file. posix_fadvise returns its error number instead
  // of setting errno, hence strerror(failed) below.
  const int failed = ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
  ::close(file);
  if (failed != 0)
    fmt::print("{}: its cached pages could not be dropped: {}\n", executable, std::strerror(failed));
}

}  // namespace

std::vector<TerminalKind> terminals_to_measure(const std::string& velbrin_executable,
                                               const std::vector<std::string>& only) {
  const auto wanted = [&](const std::string& name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };
  std::vector<TerminalKind> kinds;
  if (wanted("velbrin"))
    kinds.push_back({"velbrin", velbrin_executable, {}, true, {{"VELBRIN_NATIVE_TERMINAL", "0"}}});
  if (wanted("velbrin-native"))
    kinds.push_back({"velbrin-native", velbrin_executable, {}, true, {{"VELBRIN_NATIVE_TERMINAL", "1"}}});
  const std::string columns = std::to_string(kColumns);
  const std::string rows = std::to_string(kRows);
  const std::string geometry = columns + "x" + rows;
  // `program` is looked up on PATH, while `name` is what `only` selects and the figures carry, so
  // the two may differ.
  struct Peer {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
  };
  const std::vector<Peer> peers = {
      // Xvfb has no bitmap fonts: xterm draws with a scalable one.
      {"xterm", "xterm", {"-geometry", geometry, "-fa", "Monospace", "-fs", "10", "-e", "{shell}"}},
      {"st", "stterm", {"-g", geometry, "-e", "{shell}"}},
      {"urxvt", "urxvt", {"-geometry", geometry, "-e", "{shell}"}},
      {"alacritty",
       "alacritty",
       {"-o", "window.dimensions.columns=" + columns, "-o", "window.dimensions.lines=" + rows, "-e",
        "{shell}"}},
      {"kitty",
       "kitty",
       {"-o", "initial_window_width=" + columns + "c", "-o", "initial_window_height=" + rows + "c", "-o",
        "remember_window_size=no", "-o", "cursor_blink_interval=0", "{shell}"}},
  };
  for (const Peer& peer : peers) {
    if (!wanted(peer.name)) continue;
    std::optional<std::string> found = on_path(peer.program);
    // This terminal is installed under either program name; its figures are called "st" in both
    // cases.
    if (!found && peer.name == "st") found = on_path("st");
    if (!found) {
      fmt::print("{}: not installed, skipped (scripts/install-bench-peers installs it)\n", peer.name);
      continue;
    }
    // The arguments still hold the text {shell} here, because the script's path is not known until
    // a run has its folder.
    kinds.push_back({peer.name, *found, peer.arguments, false});
  }
  return kinds;
}

TerminalRun::TerminalRun(const TerminalKind& kind, const std::string& server,
                         const std::filesystem::path& folder, const std::string& body)
    : kind_(kind), server_(server), folder_(folder) {
  std::filesystem::create_directories(folder_ / "home" / "config");
  const std::filesystem::path script = folder_ / "shell.sh";
  // Velbrin's window is sized from the outside: the script reports the grid until it is right.
  // The body touches `ready` once its program is set up.
  std::ofstream(script)
      << "#!/bin/sh\ncd '" << folder_.string() << "'\n"
      << "while [ -e sizing ]; do stty size > size.new; mv size.new size; sleep 0.05; done\n"
      << body;
  // The terminal executes the script directly as its shell, so it needs the execute permission
  // that a newly written file lacks.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // This must exist before the process starts. Otherwise the script would skip its reporting loop,
  // and open_velbrin_tab would wait for a size that never comes. Peers get no such file and go
  // straight to the body.
  if (kind_.velbrin) std::ofstream(folder_ / "sizing") << "";
  const std::filesystem::path home = folder_ / "home";
  // Home and the XDG folders lie inside the run's folder, so the user's own settings do not shape
  // the figures. The emptied Wayland variable and the Qt platform setting steer the terminal to
  // the X server under test.
  std::map<std::string, std::string> environment = {{"DISPLAY", server_},
                                                    {"HOME", home.string()},
                                                    {"XDG_CONFIG_HOME", (home / "config").string()},
                                                    {"XDG_CACHE_HOME", (home / "cache").string()},
                                                    {"XDG_DATA_HOME", (home / "data").string()},
                                                    {"XDG_STATE_HOME", (home / "state").string()},
                                                    {"XDG_RUNTIME_DIR", ""},
                                                    {"WAYLAND_DISPLAY", ""},
                                                    {"DBUS_SESSION_BUS_ADDRESS", ""},
                                                    {"SHELL", script.string()},
                                                    {"QT_QPA_PLATFORM", "xcb"}};
  // The kind's own variables go in last and so win over the ones above.
  for (const auto& [name, value] : kind_.environment) environment[name] = value;
  std::vector<std::string> argv = {kind_.executable};
  for (std::string argument : kind_.arguments) {
    // Seven is the length of "{shell}". One occurrence per argument is replaced, which suits the
    // argument lists built above.
    if (const std::size_t at = argument.find("{shell}"); at != std::string::npos)
      argument.replace(at, 7, script.string());
    argv.push_back(std::move(argument));
  }
  // This has to precede the launch: pages mapped by a running process are not dropped.
  drop_cached_executable(kind_.executable);
  process_.emplace(std::move(argv), environment);
  display_ = XOpenDisplay(server_.c_str());
  // A window can vanish between being listed and being asked about, and Xlib's default error
  // handler ends the whole program on such an error.
  test_support::tolerate_vanished_windows();
}

TerminalRun::~TerminalRun() {
  if (process_) process_->terminate();
  if (display_ != nullptr) XCloseDisplay(display_);
}

// If the window cannot be queried, the previous width and height stay as they were.
void TerminalRun::measure_window() {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window_, &attributes)) {
    width_ = attributes.width;
    height_ = attributes.height;
  }
}

std::optional<std::string> TerminalRun::start() {
  if (display_ == nullptr) return "no X connection";
  // Besides reporting success, this stores the window it found, so later calls move `window_` on
  // when the terminal replaces its window.
  const auto find = [&] {
    const std::optional<Window> found = biggest_window(
        display_, [&](std::string_view title) { return !kind_.velbrin || title.starts_with("Velbrin"); });
    if (found) window_ = *found;
    return found.has_value();
  };
  if (!wait_for(find, 20s)) return "no window appeared; its log:\n" + process_->standard_error();
  // Peers received their grid as arguments. Velbrin needs a tab first, since its shell is what
  // reports the grid, and sizing must finish before `ready` can appear.
  if (kind_.velbrin) {
    std::this_thread::sleep_for(300ms);  // the first view is laid out before anyone types
    if (!open_velbrin_tab()) return "no tab opened; its log:\n" + process_->standard_error();
    if (!size_velbrin_grid()) return "the grid could not be sized";
  }
  if (!wait_for([&] { return std::filesystem::exists(folder_ / "ready"); }, 20s))
    return "the shell did not start; its log:\n" + process_->standard_error();
  // Qt replaces its native window once the first GL pane exists: the window is the one found
  // twice in a row, a moment apart.
  const auto stable = [&] {
    // Two searches 300 ms apart must agree, and the window must still answer a query. A
    // replacement in between makes the attempt fail, and wait_for tries again.
    if (!find()) return false;
    const Window first = window_;
    std::this_thread::sleep_for(300ms);
    XWindowAttributes attributes;
    return find() && window_ == first && XGetWindowAttributes(display_, window_, &attributes);
  };
  if (!wait_for(stable, 10s)) return "the window did not hold still";
  // Measured again because both the sizing and a replaced window make the earlier figures stale.
  measure_window();
  XWarpPointer(display_, None, window_, 0, 0, 0, 0, width_ / 2, height_ / 2);
  test_support::focus_window(display_, window_);
  return std::nullopt;
}

// Success is judged by the shell and not by the window: the first readable `size` proves that the
// new tab runs the script.
bool TerminalRun::open_velbrin_tab() {
  measure_window();
  XWarpPointer(display_, None, window_, 0, 0, 0, 0, width_ / 2, 10);
  // Waits until the server has handled the pointer move, so the keys come after it.
  XSync(display_, False);
  test_support::press_chord(display_, {XK_Control_L, XK_Shift_L, XK_t});
  return wait_for([&] { return reported_size(folder_).has_value(); }, 20s);
}

// Finds the window size that yields the wanted grid by experiment: it enlarges the window once,
// derives the cell size from the extra rows and columns, then corrects until the script reports
// the right grid. Window borders and bars need not be known, because only differences are used.
bool TerminalRun::size_velbrin_grid() {
  const auto resize_and_read = [&](int width, int height) -> std::optional<GridSize> {
    // The old text is read before the resize; read afterwards, it might already be the new grid
    // and the wait would see no change.
    const std::string before = read_text(folder_ / "size");
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
    // The same grid after a small change is an answer too: give the loop a few rounds.
    wait_for([&] { return read_text(folder_ / "size") != before; }, 1500ms);
    // The first change seen may be a step on the way, so the script's 50 ms loop gets a few more
    // rounds before the result is read.
    std::this_thread::sleep_for(150ms);
    return reported_size(folder_);
  };
  measure_window();
  const std::optional<GridSize> first = reported_size(folder_);
  constexpr int kProbe = 240;
  const std::optional<GridSize> probed = resize_and_read(width_ + kProbe, height_ + kProbe);
  // An unchanged row or column count would make the divisions below divide by zero.
  if (!first || !probed || probed->columns == first->columns || probed->rows == first->rows) return false;
  // From 80 columns and 24 rows to 110 and 36, the 240 added pixels give cells of 240 / 30 = 8 by
  // 240 / 12 = 20 pixels.
  const double cell_width = static_cast<double>(kProbe) / (probed->columns - first->columns);
  const double cell_height = static_cast<double>(kProbe) / (probed->rows - first->rows);
  int width = width_ + kProbe;
  int height = height_ + kProbe;
  GridSize grid = *probed;
  // The cell size is an estimate, as partial cells are not reported, so each pass corrects from
  // the latest reading. With the cells above, 110 by 36 is 10 columns and 5 rows short and adds 80
  // and 100 pixels. Ten passes bound the search.
  for (int attempt = 0; attempt < 10 && (grid.columns != kColumns || grid.rows != kRows); ++attempt) {
    width += static_cast<int>(std::lround((kColumns - grid.columns) * cell_width));
    height += static_cast<int>(std::lround((kRows - grid.rows) * cell_height));
    const std::optional<GridSize> read = resize_and_read(width, height);
    if (!read) return false;
    grid = *read;
  }
  // Removing the file ends the script's loop and lets the body run, so it comes after the last
  // reading. A grid that is still off is printed but does not fail the run.
  std::filesystem::remove(folder_ / "sizing");
  if (grid.columns != kColumns || grid.rows != kRows)
    fmt::print("velbrin: the grid is {}x{}, not {}x{}\n", grid.columns, grid.rows, kColumns, kRows);
  return true;
}

void TerminalRun::chord(std::initializer_list<unsigned long> keysyms) {
  // Modifiers must come first in the list so that they are down when the last key is pressed. A
  // keysym is reduced to its key, so Shift has to be listed explicitly.
  for (const unsigned long keysym : keysyms)
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), True, CurrentTime);
  for (auto keysym = std::rbegin(keysyms); keysym != std::rend(keysyms); ++keysym)
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *keysym), False, CurrentTime);
  // Sends the queued events without waiting for the server or the terminal to act on them.
  XFlush(display_);
}

// Needs a body that makes a folder for each pane, such as echo_body_per_pane, since `paneN/ready`
// is the sign that a split worked. Waiting for one pane before opening the next also fixes the
// numbering, which follows the order of starting.
std::optional<std::string> TerminalRun::split_in_four() {
  if (!kind_.velbrin) return "only Velbrin splits its window";
  // Beside the first pane, below that one, then back to the first and below it.
  const auto started = [&](int pane) {
    return wait_for([&] { return std::filesystem::exists(folder_ / fmt::format("pane{}", pane) / "ready"); },
                    20s);
  };
  chord({XK_Control_L, XK_backslash});
  if (!started(1)) return "the split beside did not start its pane";
  chord({XK_Control_L, XK_Shift_L, XK_backslash});
  if (!started(2)) return "the split below did not start its pane";
  // A focus change leaves no file to wait for, so the next chord follows directly; the events
  // still arrive in the order sent.
  chord({XK_Alt_L, XK_Left});
  chord({XK_Control_L, XK_Shift_L, XK_backslash});
  if (!started(3)) return "the second split below did not start its pane";
  // The new panes' programs start and are drawn before anyone types: the first pane measured is
  // not charged with them.
  std::this_thread::sleep_for(1s);
  return std::nullopt;
}

// Only the key itself is sent, with no modifier: XK_A types the same as XK_a.
void TerminalRun::tap(unsigned long keysym) {
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XFlush(display_);
}

// An early return leaves `image_` null, which valid() reports and the destructor checks. Callers
// must check valid() before grabbing or reading pixels.
WindowBand::WindowBand(Display* display, Window window, int x, int y, int width, int height)
    : display_(display), window_(window), x_(x), y_(y), width_(width), height_(height) {
  if (!XShmQueryExtension(display_)) return;
  // The image has to share the window's visual and depth for the server to copy into it.
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window_, &attributes)) return;
  image_ = XShmCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                           nullptr, &segment_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
  if (image_ == nullptr) return;
  // The size comes from the image's own row length, which may include padding beyond the visible
  // pixels.
  segment_.shmid = ::shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                            IPC_CREAT | 0600);
  segment_.shmaddr = image_->data = static_cast<char*>(::shmat(segment_.shmid, nullptr, 0));
  // The server writes the pixels into the segment, so it needs write access.
  segment_.readOnly = False;
  XShmAttach(display_, &segment_);
  // The server must have attached before the segment is marked for removal on the next line.
  XSync(display_, False);
  ::shmctl(segment_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
}

WindowBand::~WindowBand() {
  if (image_ == nullptr) return;
  // Taken down in the reverse order of set-up: the server lets go first, and the sync makes sure
  // of it before the memory is unmapped here.
  XShmDetach(display_, &segment_);
  XSync(display_, False);
  // The memory belongs to the shared segment, so it is parted from the image first; `segment_`
  // keeps the address for the final detach.
  image_->data = nullptr;
  XDestroyImage(image_);
  ::shmdt(segment_.shmaddr);
}

// Waits for the server's reply and overwrites the previous grab, so a caller that needs the old
// pixels takes a copy with pixels() first.
bool WindowBand::grab() { return XShmGetImage(display_, window_, image_, x_, y_, AllPlanes) == True; }

// Takes four bytes per pixel and copies row by row, dropping any padding: a band 100 wide yields
// 400 bytes a row, even where the image's rows are longer.
std::vector<std::uint32_t> WindowBand::pixels() const {
  std::vector<std::uint32_t> copy(static_cast<std::size_t>(width_) * height_);
  for (int row = 0; row < height_; ++row)
    std::memcpy(copy.data() + static_cast<std::size_t>(row) * width_,
                image_->data + static_cast<std::size_t>(row) * image_->bytes_per_line,
                static_cast<std::size_t>(width_) * 4);
  return copy;
}

// `pixels` must come from a band of the same width and height, as its length is not checked. The
// first differing row ends the comparison, so a changed band is often cheaper to test than an
// equal one.
bool WindowBand::same_as(const std::vector<std::uint32_t>& pixels) const {
  for (int row = 0; row < height_; ++row) {
    if (std::memcmp(pixels.data() + static_cast<std::size_t>(row) * width_,
                    image_->data + static_cast<std::size_t>(row) * image_->bytes_per_line,
                    static_cast<std::size_t>(width_) * 4) != 0)
      return false;
  }
  return true;
}

std::optional<std::pair<int, int>> WindowBand::changed_rows(const std::vector<std::uint32_t>& pixels) const {
  std::optional<std::pair<int, int>> rows;
  for (int row = 0; row < height_; ++row) {
    if (std::memcmp(pixels.data() + static_cast<std::size_t>(row) * width_,
                    image_->data + static_cast<std::size_t>(row) * image_->bytes_per_line,
                    static_cast<std::size_t>(width_) * 4) == 0)
      continue;
    // The result spans from the first to the last differing row, both included: changes in rows 3
    // and 7 alone give {3, 7}, although 4 to 6 are equal.
    if (!rows) rows = {row, row};
    rows->second = row;
  }
  return rows;
}

Spinners::Spinners(int count) {
  for (int i = 0; i < count; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      // `volatile` keeps the compiler from removing a loop without visible effect. The child never
      // leaves it, so it does not run the parent's code or destructors.
      volatile unsigned long spin = 0;
      for (;;) spin = spin + 1;
    }
    // A failed fork is passed over, leaving fewer busy processes than asked for.
    if (child > 0) children_.push_back(child);
  }
}

Spinners::~Spinners() {
  // All are killed before the first wait, so none keeps loading a core while another is reaped.
  // The waits leave no zombies behind.
  for (const pid_t child : children_) ::kill(child, SIGKILL);
  for (const pid_t child : children_) ::waitpid(child, nullptr, 0);
}

std::filesystem::path scratch_folder() {
  // mkdtemp replaces the X's in place, so the pattern must be a writable string and not a literal.
  std::string pattern = (std::filesystem::temp_directory_path() / "velbrin-peers-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

// The condition is tested before the clock, so it runs at least once even with a zero limit. The
// limit is not checked while the condition runs, so a slow one can overrun it.
bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

unsigned long typed_key(int i) {
  // Key 48 is w, 49 is Return and 50 is y: the letter follows `i` itself, so Return takes the
  // place of one letter without shifting those after it.
  return i % kTypedKeyCycle == kTypedKeyCycle - 1 ? XK_Return : XK_a + static_cast<unsigned long>(i % 26);
}

std::string ratio_text(double velbrin, double peer) {
  // A zero or negative figure on either side counts as missing, which also keeps the division from
  // dividing by zero. Figures of 12 and 8 give "1.50".
  if (velbrin <= 0 || peer <= 0) return "-";
  return fmt::format("{:.2f}", velbrin / peer);
}

long option_value(int argc, char** argv, const std::string& name, long fallback) {
  // Stops one short of the end so that a value follows the name; a name given last falls back. The
  // first match wins, and text that is not a number reads as 0.
  for (int i = 1; i + 1 < argc; ++i) {
    if (argv[i] == name) return std::strtol(argv[i + 1], nullptr, 10);
  }
  return fallback;
}

RigOptions rig_options(int argc, char** argv) {
  RigOptions options;
  // Values out of range are raised to the minimum: `--rounds 0` still runs one round, and a
  // negative load becomes none.
  options.rounds = static_cast<int>(std::max(1L, option_value(argc, argv, "--rounds", options.rounds)));
  options.load = static_cast<int>(std::max(0L, option_value(argc, argv, "--load", options.load)));
  for (int i = 1; i + 1 < argc; ++i) {
    // A repeated `--baseline` keeps the last value, whereas repeated `--terminals` lists add up.
    if (std::string(argv[i]) == "--baseline") options.baseline = argv[i + 1];
    if (std::string(argv[i]) != "--terminals") continue;
    std::istringstream names(argv[i + 1]);
    for (std::string name; std::getline(names, name, ',');) options.terminals.push_back(name);
  }
  return options;
}

}  // namespace velbrin::bench
