// Key-to-screen latency and idle cost of Velbrin, on its portable renderer ("velbrin") and on its
// native surface ("velbrin-native"), beside the Linux terminals that are installed.
//
//   key_latency [--keys N] [--rounds R] [--load L] [--terminals a,b,...] [--idle-seconds S]
//   key_latency --in-process [--keys N]
//
// Each terminal runs `cat` (raw mode, so the echo is cat's own) in a 120x40 window on one private
// X server. A key goes in through XTest and the clock runs until the pixels of the cursor's band
// change, as a camera on the screen would see it; keys go one at a time, after the previous echo
// was drawn and a pause. The terminals take turns, R rounds of N keys each, so a change of the
// machine's load hits all of them alike; L busy processes load the machine meanwhile (0: none).
// Then each terminal's idle cost with one idle shell over S seconds (0: skipped): CPU share of a
// core, wake-ups (context switches of all its threads), resident memory and threads.
// --in-process measures the application inside this process instead (see that mode's file).

#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "../../velbrin/tests/support/x_client.h"
#include "../gui_support/idle_cost.h"
#include "../gui_support/terminal_rig.h"
#include "../gui_support/terminal_rounds.h"
#include "key_latency_modes.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using velbrin::bench::TerminalKind;
using velbrin::bench::TerminalRun;
using velbrin::bench::WindowBand;

constexpr auto kKeyLimit = 3s;

// Until the band holds still for `quiet`; false when it keeps changing for `limit`.
bool settle(WindowBand& band, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  if (!band.grab()) return false;
  std::vector<std::uint32_t> last = band.pixels();
  auto still_since = Clock::now();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(2ms);
    if (!band.grab()) return false;
    if (!band.same_as(last)) {
      last = band.pixels();
      still_since = Clock::now();
    } else if (Clock::now() - still_since >= quiet) {
      return true;
    }
  }
  return false;
}

// The time from the key until the band differs from what it showed before; none on time-out.
std::optional<double> key_to_change(TerminalRun& run, WindowBand& band, unsigned long keysym) {
  if (!band.grab()) return std::nullopt;
  const std::vector<std::uint32_t> before = band.pixels();
  const auto start = Clock::now();
  run.tap(keysym);
  while (Clock::now() - start < kKeyLimit) {
    if (!band.grab()) return std::nullopt;
    if (!band.same_as(before)) return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(100us);
  }
  return std::nullopt;
}

// The rows the echo of a few keys touches, as a band across the window.
std::optional<std::pair<int, int>> echo_rows(TerminalRun& run) {
  WindowBand whole(run.display(), run.window(), 0, 0, run.width(), run.height());
  if (!whole.valid() || !settle(whole, 400ms, 20s)) return std::nullopt;
  std::optional<std::pair<int, int>> rows;
  for (int i = 0; i < 4; ++i) {
    whole.grab();
    const std::vector<std::uint32_t> before = whole.pixels();
    run.tap(XK_a + static_cast<unsigned long>(i));
    if (!velbrin::bench::wait_for([&] { return whole.grab() && !whole.same_as(before); }, kKeyLimit))
      return std::nullopt;
    if (!settle(whole, 100ms, 5s)) return std::nullopt;
    const std::optional<std::pair<int, int>> changed = whole.changed_rows(before);
    if (!changed) continue;
    if (!rows) rows = changed;
    rows->first = std::min(rows->first, changed->first);
    rows->second = std::max(rows->second, changed->second);
  }
  return rows;
}

// One terminal's turn: `keys` keys typed into cat. Appends the latencies; a line on failure.
std::optional<std::string> measure_keys(const TerminalKind& kind, const std::string& server,
                                        const std::filesystem::path& folder, int keys,
                                        std::vector<double>& latencies) {
  TerminalRun run(kind, server, folder,
                  "stty raw -echo\nprintf '\\033[2 q\\033[H\\033[2JREADY\\r\\n'\ntouch ready\nexec cat\n");
  if (std::optional<std::string> failed = run.start()) return failed;
  const std::optional<std::pair<int, int>> rows = echo_rows(run);
  if (!rows) {
    velbrin::test_support::screenshot(run.display(), run.window(), run.width(), run.height(),
                                      folder / "shown.ppm");
    return fmt::format("no echo was seen (what it showed: {})", (folder / "shown.ppm").string());
  }
  constexpr int kMargin = 3;
  const int top = std::max(0, rows->first - kMargin);
  const int bottom = std::min(run.height() - 1, rows->second + kMargin);
  WindowBand band(run.display(), run.window(), 0, top, run.width(), bottom - top + 1);
  for (int i = 0; i < keys; ++i) {
    // A pause of its own before each key, so no frame timer of the terminal's is hit in phase.
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + (i * 37) % 23));
    if (!settle(band, 20ms, 5s)) return std::string("the window never held still");
    const std::optional<double> took = key_to_change(run, band, velbrin::bench::typed_key(i));
    if (!took) return fmt::format("key {} was not drawn within {} s", i, kKeyLimit.count());
    latencies.push_back(*took);
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--in-process") == 0) return key_latency_in_process(argc, argv);
  }
  const velbrin::bench::RigOptions options = velbrin::bench::rig_options(argc, argv);
  const int keys = static_cast<int>(std::max(1L, velbrin::bench::option_value(argc, argv, "--keys", 100)));
  const long idle_seconds = velbrin::bench::option_value(argc, argv, "--idle-seconds", 10);
  velbrin::bench::TerminalRounds rounds(options);
  if (!rounds.started()) return 1;
  std::map<std::string, std::vector<double>> latencies;
  rounds.run([&](const TerminalKind& kind, const std::filesystem::path& folder, int) {
    return measure_keys(kind, rounds.server(), folder, keys, latencies[kind.name]);
  });
  const std::vector<double>& ours = latencies["velbrin"];
  const double our_median = velbrin::bench::percentile(ours, 0.5);
  fmt::print("key_to_screen, cat in {}x{}, {} busy processes:\n", velbrin::bench::kColumns,
             velbrin::bench::kRows, options.load);
  for (const TerminalKind& kind : rounds.kinds()) {
    const std::vector<double>& samples = latencies[kind.name];
    if (samples.empty()) continue;
    const double median = velbrin::bench::percentile(samples, 0.5);
    fmt::print("  {:<14} median {:6.2f} ms  p90 {:6.2f} ms  p99 {:6.2f} ms  over {} keys  velbrin/{} {}\n",
               kind.name, median, velbrin::bench::percentile(samples, 0.9),
               velbrin::bench::percentile(samples, 0.99), samples.size(), kind.name,
               velbrin::bench::ratio_text(our_median, median));
  }
  if (idle_seconds > 0)
    velbrin::bench::print_idle_costs(rounds.kinds(), rounds.server(), rounds.scratch(), idle_seconds);
  return 0;
}
