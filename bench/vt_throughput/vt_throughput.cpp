// Parser + screen throughput on recorded-style byte streams, side by side with libvterm fed the
// same bytes in the same 4096-byte chunks, and the memory of a full 10,000-row history.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vt/output_feed.h"
#include "vterm_support/vterm_peer.h"
#include "workloads.h"

namespace {

using namespace velbrin;
using Clock = std::chrono::steady_clock;

// Both parsers get the stream cut at the same fixed offsets, so an escape sequence or a multi-byte
// character can straddle two calls and each side must carry its parse state across them.
constexpr std::size_t kChunk = 4096;
// Taken from the peer, so the prefill and the memory report aim for the same row count that the
// peer's history is bounded to.
constexpr std::size_t kHistoryRows = bench::VtermPeer::kHistoryRows;
constexpr int kRepeats = 3;

template <class Feed>
void feed_in_chunks(const std::string& bytes, Feed&& feed) {
  // substr clamps the last piece: 10,000 bytes go out as 4096, 4096 and 1808. The pieces are
  // views, so the timed loops copy nothing here, and an empty stream makes no call.
  for (std::size_t pos = 0; pos < bytes.size(); pos += kChunk) {
    feed(std::string_view(bytes).substr(pos, kChunk));
  }
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Enough full-width lines to fill a 10,000-row history.
const std::string& prefill_bytes() {
  // Built on the first call and then shared by every later run. With 10,041 lines on a 41-row
  // screen, the first 40 line feeds only move the cursor down and the other 10,001 scroll, which
  // is enough for 10,000 history rows.
  static const std::string bytes = [] {
    std::string out;
    for (std::size_t i = 0; i < kHistoryRows + bench::kRows; ++i) {
      std::string line = "history line " + std::to_string(i) + " ";
      // Pads to 119 characters, one short of the 120 columns, so each line takes one row and never
      // wraps.
      line.resize(bench::kColumns - 1, '-');
      out += line + "\r\n";
    }
    return out;
  }();
  return bytes;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double run_ours(const bench::Workload& workload) {
  // Each run gets a new screen, so no repeat starts from what an earlier one left behind.
  auto shared = vt::make_locked_screen(static_cast<std::uint16_t>(workload.columns),
                                       static_cast<std::uint16_t>(workload.rows));
  shared->screen.reply_callback = [](std::string_view) {};
  vt::Terminal terminal(shared);
  auto feed = [&](std::string_view chunk) { vt::feed_terminal_output(terminal, as_bytes(chunk)); };
  if (workload.prefill_history) feed_in_chunks(prefill_bytes(), feed);
  // The clock starts after setup and prefill, so only the workload's own bytes are timed.
  // run_vterm keeps the same order, which makes the two times comparable.
  const auto start = Clock::now();
  feed_in_chunks(workload.bytes, feed);
  return seconds_since(start);
}

double run_vterm(const bench::Workload& workload) {
  bench::VtermPeer peer(workload.columns, workload.rows);
  auto feed = [&](std::string_view chunk) { peer.feed(chunk); };
  if (workload.prefill_history) feed_in_chunks(prefill_bytes(), feed);
  const auto start = Clock::now();
  feed_in_chunks(workload.bytes, feed);
  return seconds_since(start);
}

template <class Run>
double best_rate(const bench::Workload& workload, Run&& run) {
  // The shortest run counts, since other load on the machine can only add time. The rate uses 10^6
  // bytes per MB: 16,777,216 bytes in 0.1 s gives about 167.8 MB/s.
  double best = 1e30;
  for (int i = 0; i < kRepeats; ++i) best = std::min(best, run(workload));
  return static_cast<double>(workload.bytes.size()) / best / 1e6;
}

// Heap held by a history of 10,000 rows built from the given lines.
void report_history_memory(const char* label, const std::string& lines) {
  auto shared = vt::make_locked_screen(bench::kColumns, bench::kRows);
  vt::Terminal terminal(shared);
  // Read once the empty screen exists and the input text is already allocated, so the difference
  // counts only what feeding adds.
  const std::size_t before = mallinfo2().uordblks;
  std::size_t pos = 0;
  // Stops when the history is full or the text runs out. The per-row figure therefore divides by
  // the rows really held, with at least 1 to avoid dividing by zero.
  while (shared->screen.primary_scrollback.size() < kHistoryRows && pos < lines.size()) {
    vt::feed_terminal_output(terminal, as_bytes(std::string_view(lines).substr(pos, kChunk)));
    pos += kChunk;
  }
  const std::size_t after = mallinfo2().uordblks;
  const double mib = static_cast<double>(after - before) / (1024.0 * 1024.0);
  std::printf("memory: 10,000 history rows of 120 columns, %s: %.2f MiB (%zu bytes per row)\n", label, mib,
              (after - before) / std::max<std::size_t>(1, shared->screen.primary_scrollback.size()));
}

}  // namespace

// An argument keeps only the workloads whose name contains it, and a second one, "ours", leaves
// the peer out (for profiling one of them).
int main(int argc, char** argv) {
  // An empty filter is found at position 0 of every name, so no argument means every workload
  // runs.
  const std::string_view only = argc > 1 ? argv[1] : "";
  const bool with_peer = argc <= 2 || std::string_view(argv[2]) != "ours";
  const std::size_t target = 16u << 20;
  std::printf(
      "parser + screen throughput, %dx%d screen (%dx%d for the joiner cases), %zu-byte chunks, best of %d\n",
      bench::kColumns, bench::kRows, bench::kJoinerSide, bench::kJoinerSide, kChunk, kRepeats);
  // All streams are built before the filter applies, because the memory report at the end also
  // uses them.
  const auto workloads = bench::build_workloads(target);
  for (const auto& workload : workloads) {
    if (workload.name.find(only) == std::string::npos) continue;
    const double ours = best_rate(workload, run_ours);
    if (!with_peer) {
      std::printf("%-24s velbrin %9.3f MB/s\n", workload.name.c_str(), ours);
      continue;
    }
    const double theirs = best_rate(workload, run_vterm);
    std::printf("%-24s velbrin %9.3f MB/s   libvterm %9.3f MB/s   ratio %6.2fx\n", workload.name.c_str(),
                ours, theirs, ours / theirs);
  }
  report_history_memory("source text lines", bench::source_text_lines(4u << 20));
  report_history_memory("full-width lines", prefill_bytes());
  report_history_memory("mixed text lines", bench::mixed_text_lines(4u << 20));
  // Lines of coloured words (a rendition change every few columns).
  for (const auto& workload : workloads) {
    // Picked by the start of its name, so renaming that workload in build_workloads drops this
    // report.
    if (workload.name.starts_with("SGR")) report_history_memory("coloured words", workload.bytes);
  }
  return 0;
}
