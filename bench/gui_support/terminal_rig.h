#pragma once

// Terminals measured from the outside, as a user sees them: each one a real executable on a
// private X server, its login shell a script of the benchmark's, keys through XTest and pixels
// read back from the server. Velbrin and the Linux peers that are installed run the same way, so
// one run prints their figures side by side.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <sys/shm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../velbrin/tests/support/child_process.h"
#include "../../velbrin/tests/support/private_x_server.h"

namespace velbrin::bench {

inline constexpr int kColumns = 120;
inline constexpr int kRows = 41;
// Room for the biggest of the windows: one partly off the screen cannot be read back.
inline constexpr const char* kScreen = "2560x1600x24";

struct TerminalKind {
  std::string name;
  std::string executable;  // absolute
  // Arguments after the executable: a kColumns x kRows window whose program is the script; the
  // text {shell} stands for the script's path (Velbrin runs $SHELL, which is the script too).
  std::vector<std::string> arguments;
  bool velbrin = false;
  // Added to the terminal's environment: which of Velbrin's two ways of showing a pane it uses.
  std::map<std::string, std::string> environment;
};

// Velbrin first, on the portable renderer ("velbrin") and on its native surface ("velbrin-native"),
// then every peer found on PATH; a missing peer is reported on standard output.
// With `only` not empty, just the terminals it names.
std::vector<TerminalKind> terminals_to_measure(const std::string& velbrin_executable,
                                               const std::vector<std::string>& only);

// One terminal running `body` (a /bin/sh script run in the folder `folder`, which touches the file
// `ready` there once set up) as its login shell, in a kColumns x kRows window on `server`.
class TerminalRun {
 public:
  TerminalRun(const TerminalKind& kind, const std::string& server, const std::filesystem::path& folder,
              const std::string& body);
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // The window is up, sized, has the keyboard and the script got past its set-up; otherwise a
  // line saying what went wrong.
  std::optional<std::string> start();

  Display* display() const { return display_; }
  Window window() const { return window_; }
  int width() const { return width_; }
  int height() const { return height_; }
  pid_t pid() { return process_ ? process_->pid() : -1; }
  const std::filesystem::path& folder() const { return folder_; }

  // Types one key as the keyboard would (press and release).
  void tap(unsigned long keysym);
  // Presses the keys in order and releases them in reverse.
  void chord(std::initializer_list<unsigned long> keysyms);
  // Velbrin only, after start: splits the window into 2x2 panes by its own keys, each pane a new
  // login shell (which body_per_pane gives a folder of its own). A line saying what went wrong.
  std::optional<std::string> split_in_four();

 private:
  bool open_velbrin_tab();
  bool size_velbrin_grid();
  void measure_window();

  TerminalKind kind_;
  std::string server_;
  std::filesystem::path folder_;
  Display* display_ = nullptr;
  Window window_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::optional<test_support::ChildProcess> process_;
};

// A rectangle of a window read through shared memory: cheap enough to poll.
class WindowBand {
 public:
  WindowBand(Display* display, Window window, int x, int y, int width, int height);
  ~WindowBand();
  WindowBand(const WindowBand&) = delete;
  WindowBand& operator=(const WindowBand&) = delete;

  bool valid() const { return image_ != nullptr; }
  // Reads the band's pixels now; false when the window is gone.
  bool grab();
  // Pixels as 32-bit words, row by row (a copy of the last grab).
  std::vector<std::uint32_t> pixels() const;
  bool same_as(const std::vector<std::uint32_t>& pixels) const;
  // Rows (relative to the band) where the last grab differs from `pixels`; none when equal.
  std::optional<std::pair<int, int>> changed_rows(const std::vector<std::uint32_t>& pixels) const;
  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  Display* display_;
  Window window_;
  int x_, y_, width_, height_;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;
};

// Busy processes that keep every core loaded, as a parallel build does; stopped with the object.
class Spinners {
 public:
  explicit Spinners(int count);
  ~Spinners();
  Spinners(const Spinners&) = delete;
  Spinners& operator=(const Spinners&) = delete;

 private:
  std::vector<pid_t> children_;
};

// A new temporary folder for one run's terminals.
std::filesystem::path scratch_folder();

// Waits (polling every few milliseconds) until the condition holds; false after `limit`.
bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit);

double percentile(std::vector<double> values, double fraction);

// typed_key repeats after this many keys.
inline constexpr int kTypedKeyCycle = 50;

// The keysym of the i-th key typed: the letters in turn, and Return as the last of each cycle.
unsigned long typed_key(int i);

// "12.3" or, without a Velbrin figure, "-".
std::string ratio_text(double velbrin, double peer);

// Common options: --rounds N, --load N, --terminals a,b,c and --baseline EXECUTABLE (another
// build of Velbrin, measured in the same run as "velbrin-base" and "velbrin-native-base").
struct RigOptions {
  int rounds = 3;
  int load = 0;
  std::vector<std::string> terminals;
  std::string baseline;
};
RigOptions rig_options(int argc, char** argv);
// The integer value of `--name` among the arguments, or `fallback`.
long option_value(int argc, char** argv, const std::string& name, long fallback);

}  // namespace velbrin::bench
