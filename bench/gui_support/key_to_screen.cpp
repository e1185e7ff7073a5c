#include "key_to_screen.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "../../velbrin/tests/support/x_client.h"

namespace velbrin::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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
    if (!wait_for([&] { return whole.grab() && !whole.same_as(before); }, kKeyLimit)) return std::nullopt;
    if (!settle(whole, 100ms, 5s)) return std::nullopt;
    const std::optional<std::pair<int, int>> changed = whole.changed_rows(before);
    if (!changed) continue;
    if (!rows) rows = changed;
    rows->first = std::min(rows->first, changed->first);
    rows->second = std::max(rows->second, changed->second);
  }
  return rows;
}

// Every key the measurement types, once, ending with Return at the start of the row. A glyph is
// rasterized at its first use in a window: unwarmed, the first pane of a split would pay that for
// nearly all of its keys, one pane alone for only its first few.
void type_every_key(TerminalRun& run) {
  for (int i = 0; i < kTypedKeyCycle; ++i) run.tap(typed_key(i));
}

// `keys` keys into the focused pane, appended to `latencies`.
std::optional<std::string> measure_focused_pane(TerminalRun& run, int keys, std::vector<double>& latencies) {
  const std::optional<std::pair<int, int>> rows = echo_rows(run);
  if (!rows) {
    const std::filesystem::path shown = run.folder() / "shown.ppm";
    test_support::screenshot(run.display(), run.window(), run.width(), run.height(), shown);
    return fmt::format("no echo was seen (what it showed: {})", shown.string());
  }
  constexpr int kMargin = 3;
  const int top = std::max(0, rows->first - kMargin);
  const int bottom = std::min(run.height() - 1, rows->second + kMargin);
  WindowBand band(run.display(), run.window(), 0, top, run.width(), bottom - top + 1);
  for (int i = 0; i < keys; ++i) {
    // A pause of its own before each key, so no frame timer of the terminal's is hit in phase.
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + (i * 37) % 23));
    if (!settle(band, 20ms, 5s)) return std::string("the window never held still");
    const std::optional<double> took = key_to_change(run, band, typed_key(i));
    if (!took) return fmt::format("key {} was not drawn within {} s", i, kKeyLimit.count());
    latencies.push_back(*took);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> measure_key_to_screen(const TerminalKind& kind, const std::string& server,
                                                 const std::filesystem::path& folder, int keys, Panes panes,
                                                 std::vector<std::vector<double>>& latencies) {
  TerminalRun run(kind, server, folder, echo_body_per_pane());
  if (std::optional<std::string> failed = run.start()) return failed;
  PaneRound round(run, panes);
  if (std::optional<std::string> failed = round.split()) return failed;
  type_every_key(run);
  if (latencies.size() < static_cast<std::size_t>(round.count()))
    latencies.resize(static_cast<std::size_t>(round.count()));
  for (int visit = 0; visit < round.count(); ++visit) {
    round.enter(visit);
    std::vector<double> measured;
    if (std::optional<std::string> failed = measure_focused_pane(run, keys, measured)) return failed;
    const std::optional<int> pane = round.reached();
    if (!pane) return fmt::format("visit {} did not reach a pane of its own", visit + 1);
    std::vector<double>& into = latencies[static_cast<std::size_t>(*pane)];
    into.insert(into.end(), measured.begin(), measured.end());
  }
  return std::nullopt;
}

}  // namespace velbrin::bench
