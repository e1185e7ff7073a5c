// Time per operation of two screen passes that run on user actions:
// a width change of a 200 x 60 screen with a full 10,000-row history (200 -> 80 -> 200 columns
// back and forth, where each narrowing starts from the rows the widening before it left, and once
// each way from a history that is full at the old width),
// and finding every link of a full 200 x 60 screen as the pane does when it underlines rows
// (under the screen's lock). Both must stay far below one 16 ms frame. Also the parser's rate on
// output made of OSC 8 hyperlinks with ids, past the link table's bound. And what a live share
// host can make a joiner do: a 4096 x 256 screen with a full 12,000-row history (of text, and of
// wide characters, whose lines a narrowing to one column cuts instead of counting) resized to
// 1 x 1 and back, as the longest time the screen's lock was held (what a thread that draws the
// screen waits at most) and the peak memory above the screen's resting size, re-wrapped with the
// lock held throughout and as a shared screen is.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pathlink/link_candidate.h"
#include "pathlink/link_span.h"
#include "textutil/utf32.h"
#include "vt/parser.h"
#include "vt/reflow.h"
#include "vt/shared_reflow.h"
#include "vt/shared_screen.h"

namespace {

using namespace velbrin;
using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kColumns = 200;
constexpr std::uint16_t kRows = 60;
constexpr std::size_t kHistoryRows = 10000;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* name, double total_ms, int operations) {
  const double per_op = total_ms / operations;
  std::printf("%-44s %9.3f ms/op %10.1f ops/s\n", name, per_op, 1000.0 / per_op);
}

// Output of a busy session: lines of varied length (some wrap across two or three rows), with
// colours, wide characters and paths.
std::string session_output(std::size_t lines) {
  std::string out;
  for (std::size_t i = 0; i < lines; ++i) {
    std::string line = "\x1b[32m" + std::to_string(i) + "\x1b[0m src/module_" + std::to_string(i % 97) +
                       "/file.rs:" + std::to_string(i % 500) + " \xE4\xB8\xAD\xE6\x96\x87 ";
    const std::size_t target = 40 + (i * 37) % 420;
    while (line.size() < target) line += "word https://example.com/x (docs/README.md) ";
    out += line + "\r\n";
  }
  return out;
}

// A screen of `columns` whose history is full of session output.
std::shared_ptr<vt::LockedScreen> full_history_screen(std::uint16_t columns) {
  auto shared = vt::make_locked_screen(columns, kRows);
  vt::VtParser<vt::SharedScreen> parser{vt::SharedScreen(shared)};
  while (shared->screen.primary_scrollback.size() < kHistoryRows) parser.advance(session_output(2000));
  return shared;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One width change of a screen whose history is full at the old width, each from a fresh copy.
void bench_full_history_change(std::uint16_t from, std::uint16_t to) {
  const auto full = full_history_screen(from);
  constexpr int kOperations = 11;
  std::vector<double> times;
  for (int i = 0; i < kOperations; ++i) {
    vt::TerminalScreen screen = full->screen;
    const auto start = Clock::now();
    vt::reflow_screen(screen, to, kRows);
    times.push_back(milliseconds_since(start));
  }
  const std::string name =
      "reflow of a full 10000-row history, " + std::to_string(from) + "->" + std::to_string(to);
  std::printf("%-44s %9.3f ms/op (median of %d)\n", name.c_str(), median(times), kOperations);
}

void bench_reflow() {
  auto shared = full_history_screen(kColumns);
  vt::TerminalScreen& screen = shared->screen;
  constexpr int kOperations = 10;
  const auto start = Clock::now();
  for (int i = 0; i < kOperations; ++i) {
    vt::reflow_screen(screen, 80, kRows);
    vt::reflow_screen(screen, kColumns, kRows);
  }
  report("reflow 200x60 + 10000 history, 200->80->200", milliseconds_since(start), kOperations);

  double narrowing = 0;
  double widening = 0;
  for (int i = 0; i < kOperations; ++i) {
    const auto narrow_start = Clock::now();
    vt::reflow_screen(screen, 80, kRows);
    narrowing += milliseconds_since(narrow_start);
    const auto wide_start = Clock::now();
    vt::reflow_screen(screen, kColumns, kRows);
    widening += milliseconds_since(wide_start);
  }
  report("reflow 200x60 + 10000 history, 200->80", narrowing, kOperations);
  report("reflow 200x60 + 10000 history, 80->200", widening, kOperations);
  bench_full_history_change(kColumns, 80);
  bench_full_history_change(80, kColumns);
}

// Every link of every row, the way the pane's underlining finds them: each token is scanned once
// and its candidate placed as a column span.
std::size_t scan_screen(const vt::TerminalScreen& screen) {
  std::size_t spans_found = 0;
  std::vector<pathlink::LinkSpan> spans;
  for (std::uint16_t r = 0; r < screen.rows; ++r) {
    const auto cells = screen.primary.row_cells(r);
    const pathlink::CellText text = pathlink::line_text_at_cell(cells, 0, screen.clusters);
    std::vector<pathlink::ColumnRange> map;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (cells[c].width != 0) map.push_back({c, c + cells[c].width});
    }
    const std::vector<bool> covered(cells.size(), false);
    const std::u32string chars = textutil::decode_utf8(text.text);
    spans.clear();
    std::size_t i = 0;
    while (i < chars.size()) {
      while (i < chars.size() && pathlink::is_link_separator(chars[i])) ++i;
      if (i == chars.size()) break;
      const std::size_t start = i;
      while (i < chars.size() && !pathlink::is_link_separator(chars[i])) ++i;
      const auto candidate = pathlink::scan_line_for_links(text.text, start, false);
      if (!candidate || !pathlink::worth_underlining(*candidate)) continue;
      const std::string token = textutil::encode_utf8(std::u32string_view(chars).substr(start, i - start));
      pathlink::locate_link_span(spans, covered, *candidate, token, start, map, cells.size());
    }
    spans_found += spans.size();
  }
  return spans_found;
}

void bench_link_scan() {
  auto shared = vt::make_locked_screen(kColumns, kRows);
  vt::VtParser<vt::SharedScreen> parser{vt::SharedScreen(shared)};
  parser.advance(session_output(200));
  constexpr int kOperations = 50;
  std::size_t spans = 0;
  const auto start = Clock::now();
  for (int i = 0; i < kOperations; ++i) spans += scan_screen(shared->screen);
  report("link scan of a full 200x60 screen", milliseconds_since(start), kOperations);
  std::printf("%-44s %9zu spans/screen\n", "  links found", spans / kOperations);
}

// 240 KB of short linked words, each link with its own id: the table fills and its unused
// entries are taken again as the text scrolls away.
void bench_hyperlink_ids() {
  std::string output;
  for (int i = 0; output.size() < 240'000; ++i) {
    output +=
        "\x1b]8;id=" + std::to_string(i) + ";https://example.com/" + std::to_string(i) + "\x07w\x1b]8;;\x07 ";
    if (i % 20 == 19) output += "\r\n";
  }
  auto shared = vt::make_locked_screen(kColumns, kRows);
  vt::VtParser<vt::SharedScreen> parser{vt::SharedScreen(shared)};
  constexpr int kOperations = 5;
  const auto start = Clock::now();
  for (int i = 0; i < kOperations; ++i) parser.advance(output);
  const double ms = milliseconds_since(start);
  report("240 KB of OSC 8 links with ids", ms, kOperations);
  std::printf("%-44s %9.1f MB/s\n", "  parse rate", output.size() * kOperations / (ms / 1000.0) / 1e6);
}

// A /proc/self/status figure in kB (VmRSS, VmHWM).
long process_kb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

// Takes the screen's lock over and over, as a drawing thread does, and keeps the longest wait:
// the longest hold, and on a busy machine the time a waiter takes to be woken after it.
class LockProbe {
 public:
  explicit LockProbe(vt::LockedScreen& shared)
      : thread_([this, &shared](std::stop_token stop) {
          while (!stop.stop_requested()) {
            const auto asked = Clock::now();
            shared.mutex.lock();
            const double waited = milliseconds_since(asked);
            shared.mutex.unlock();
            longest_ = std::max(longest_.load(), waited);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
          }
        }) {}
  double longest() {
    thread_.request_stop();
    thread_.join();
    return longest_;
  }

 private:
  std::atomic<double> longest_{0};
  std::jthread thread_;
};

template <class Resize>
void bench_wide_joiner_case(const char* name, const vt::TerminalScreen& full, Resize&& resize) {
  auto shared = std::make_shared<vt::LockedScreen>(full);
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
  const long resting = process_kb("VmRSS");
  LockProbe probe(*shared);
  const auto start = Clock::now();
  resize(*shared, 1, 1);
  resize(*shared, 4096, 256);
  const double total = milliseconds_since(start);
  const double longest = probe.longest();
  const double peak = (process_kb("VmHWM") - resting) / 1024.0;
  std::printf("%-44s %9.1f ms longest hold %8.1f ms in all %7.1f MB peak\n", name, longest, total, peak);
}

// A 4096 x 256 screen whose 12,000-row history is made of `line` over and over.
void bench_wide_joiner(const char* content, const std::string& line) {
  auto shared = vt::make_locked_screen(4096, 256);
  shared->screen.scrollback_limit = 12000;
  vt::VtParser<vt::SharedScreen> parser{vt::SharedScreen(shared)};
  std::string lines;
  for (int i = 0; i < 64; ++i) lines += "\x1b[3" + std::to_string(i % 7) + "m" + line + "\x1b[0m\r\n";
  while (shared->screen.primary_scrollback.size() < 12000) parser.advance(lines);
  const std::string name = std::string("4096x256 + 12000 ") + content + ", 1x1 and back";
  bench_wide_joiner_case((name + ", held").c_str(), shared->screen,
                         [](vt::LockedScreen& screen, std::uint16_t cols, std::uint16_t rows) {
                           std::lock_guard lock(screen.mutex);
                           vt::reflow_screen(screen.screen, cols, rows);
                         });
  bench_wide_joiner_case((name + ", shared").c_str(), shared->screen,
                         [](vt::LockedScreen& screen, std::uint16_t cols, std::uint16_t rows) {
                           vt::reflow_shared_screen(screen, cols, rows);
                         });
}

void bench_wide_joiners() {
  std::string words;
  while (words.size() < 4096) words += "word ";
  words.resize(4096);
  std::string wide;
  for (int i = 0; i < 2048; ++i) wide += "\xE4\xB8\xAD";
  bench_wide_joiner("text", words);
  bench_wide_joiner("CJK", wide);
}

}  // namespace

int main() {
  bench_reflow();
  bench_wide_joiners();
  bench_link_scan();
  bench_hyperlink_ids();
  return 0;
}
