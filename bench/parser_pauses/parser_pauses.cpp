// What a session's parser pays beyond the core's own work while a `cat` streams in.
//
//   parser_pauses [--megabytes N] [--rounds R]     (defaults 64 and 3)
//
// The core is fed lines of this repository's source text in the parser's batches, with the
// window's history, on a 120x41 grid: back to back, and with a pause after each batch, as the
// parser sleeps between the batches of a flood while the reader gathers the next. Each is
// printed as the thread's processor time a MiB, median of R rounds. Then the processor time a
// thread spends in one sleep until another thread wakes it through a condition variable, with
// and without a deadline (the parser's wait while output gathers has one), and the waker's.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "session/session_reader.h"
#include "settings/settings.h"
#include "vt/output_feed.h"
#include "vt_throughput/workloads.h"

namespace {

using namespace velbrin;
using Clock = std::chrono::steady_clock;

double thread_cpu_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long option(int argc, char** argv, const char* name, long fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::strtol(argv[i + 1], nullptr, 10);
  return fallback;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Processor time a MiB of feeding `text` in the parser's batches, `pause` after each.
double feed_ms_per_mebibyte(const std::string& text, std::chrono::microseconds pause) {
  auto shared = vt::make_locked_screen(bench::kColumns, bench::kRows);
  shared->screen.reply_callback = [](std::string_view) {};
  shared->screen.scrollback_limit = settings::Settings{}.scrollback_rows;
  vt::Terminal terminal(shared);
  const std::size_t batch = session::kParserWakeBytes;
  const double start = thread_cpu_ms();
  for (std::size_t at = 0; at < text.size(); at += batch) {
    const std::size_t count = std::min(batch, text.size() - at);
    vt::feed_terminal_output(terminal,
                             std::span(reinterpret_cast<const std::uint8_t*>(text.data() + at), count));
    if (pause.count() != 0) std::this_thread::sleep_for(pause);
  }
  return (thread_cpu_ms() - start) / (static_cast<double>(text.size()) / (1 << 20));
}

struct WakeCost {
  double sleeper_us = 0;
  double waker_us = 0;
};

// A thread sleeps on a condition variable until another, which never sleeps itself, wakes it
// every `interval` (less than the parser's hold); with `deadline`, each sleep has the parser's
// hold as one, never reached.
WakeCost wake_cost(std::chrono::microseconds interval, bool deadline) {
  constexpr int kWakes = 2000;
  std::mutex lock;
  std::condition_variable posted;
  int sent = 0;
  double sleeper_ms = 0;
  int woke = 0;  // fewer than the wakes sent where two came while the sleeper was off the processor
  std::thread sleeper([&] {
    const double start = thread_cpu_ms();
    std::unique_lock held(lock);
    for (int seen = 0; seen < kWakes; seen = sent, ++woke) {
      const auto woken = [&] { return sent != seen; };
      if (deadline) {
        posted.wait_until(held, Clock::now() + session::kParserHold, woken);
      } else {
        posted.wait(held, woken);
      }
    }
    sleeper_ms = thread_cpu_ms() - start;
  });
  double waker_ms = 0;
  for (int i = 0; i < kWakes; ++i) {
    const auto due = Clock::now() + interval;
    while (Clock::now() < due) {
    }
    const double before = thread_cpu_ms();
    {
      std::lock_guard held(lock);
      ++sent;
    }
    posted.notify_one();
    waker_ms += thread_cpu_ms() - before;
  }
  sleeper.join();
  return {sleeper_ms * 1e3 / std::max(woke, 1), waker_ms * 1e3 / kWakes};
}

}  // namespace

int main(int argc, char** argv) {
  const auto megabytes = static_cast<std::size_t>(std::max(1L, option(argc, argv, "--megabytes", 64)));
  const int rounds = static_cast<int>(std::max(1L, option(argc, argv, "--rounds", 3)));
  const std::string text = bench::source_text_lines(megabytes << 20);
  std::printf("source text, %zu MiB in %zu KiB batches, %llu history rows, %dx%d, median of %d rounds:\n",
              megabytes, session::kParserWakeBytes / 1024,
              static_cast<unsigned long long>(settings::Settings{}.scrollback_rows), bench::kColumns,
              bench::kRows, rounds);
  for (const auto pause :
       {std::chrono::microseconds(0), std::chrono::microseconds(300), std::chrono::microseconds(1000)}) {
    std::vector<double> figures;
    for (int i = 0; i < rounds; ++i) figures.push_back(feed_ms_per_mebibyte(text, pause));
    std::printf("  %4lld us pause after each batch: %.2f ms CPU a MiB\n",
                static_cast<long long>(pause.count()), median(figures));
  }
  std::printf("one wake-up through a condition variable, every 300 us, median of %d rounds:\n", rounds);
  for (const bool deadline : {false, true}) {
    std::vector<double> sleeper;
    std::vector<double> waker;
    for (int i = 0; i < rounds; ++i) {
      const WakeCost cost = wake_cost(std::chrono::microseconds(300), deadline);
      sleeper.push_back(cost.sleeper_us);
      waker.push_back(cost.waker_us);
    }
    std::printf("  %-16s sleeper %.1f us CPU a wake, waker %.1f us\n",
                deadline ? "with a deadline" : "without one", median(sleeper), median(waker));
  }
  return 0;
}
