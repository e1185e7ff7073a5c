/*
 * Adds up pane surface frames and window presents and, when VELBRIN_RENDER_STATS is set, writes a
 * summary of each to standard error. record_surface_frame_stats and record_present are the gates:
 * each checks the switch, takes its own lock and feeds its own function-local counter object. No
 * timer runs, so a line comes out with the first event a second or more after the last line, and
 * an idle process prints nothing. The record methods take the time as an argument and return the
 * text, which leaves locking and output to the gates.
 */
#include "gpu/render_stats.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

namespace velbrin::gpu {
namespace {

constexpr uint64_t kU32Max = 4294967295u;

void write_stderr(const std::string& line) {
  // The newline is joined first so that text and line end go out in one write call; a short or
  // failed write is ignored.
  const std::string text = line + "\n";
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, text.data(), text.size());
}

double seconds_between(StatsClock::time_point from, StatsClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

std::optional<std::string> SurfaceStats::record(RetainedFrameKind kind, uint32_t width, uint32_t height,
                                                uint64_t instances, uint64_t dirty_rows, uint64_t reused_rows,
                                                StatsClock::time_point now) {
  ++frames_;
  // Kinds numbered 5 and above share the last bucket, which keeps the index inside the array.
  ++buckets_[std::min<size_t>(static_cast<size_t>(kind), 5)];
  pixels_ += uint64_t{width} * height;
  instances_ += instances;
  dirty_rows_ += dirty_rows;
  scroll_reused_rows_ += reused_rows;
  if (kind == RetainedFrameKind::UpdateScroll) scroll_redrawn_rows_ += dirty_rows;
  if (now - report_instant_ < std::chrono::seconds(1)) return std::nullopt;
  // At least 1 here, since shorter periods have returned; after a quiet stretch it is longer, so
  // 90 frames over 1.5 seconds print as 60.0/s.
  const double t = seconds_between(report_instant_, now);
  const double frames = static_cast<double>(std::min(frames_, kU32Max));
  const double pixels = static_cast<double>(std::min(pixels_, kU32Max));
  std::string line = fmt::format(
      "VELBRIN_RENDER_STATS surfaces frames={:.1f}/s ineligible={} keep={} partial={} scroll={} rebuild={} "
      "direct={} physical_mpix={:.1f}/s instances={} dirty_rows={} scroll_reused_rows={} "
      "scroll_redrawn_rows={}",
      frames / t, buckets_[5], buckets_[0], buckets_[1], buckets_[2], buckets_[3], buckets_[4],
      pixels / 1'000'000.0 / t, instances_, dirty_rows_, scroll_reused_rows_, scroll_redrawn_rows_);
  *this = SurfaceStats(now);
  return line;
}

bool surface_stats_enabled() {
  static const bool enabled = std::getenv("VELBRIN_RENDER_STATS") != nullptr;
  return enabled;
}

bool render_stats_enabled() {
  static const bool enabled = std::getenv("VELBRIN_RENDER_STATS") != nullptr;
  return enabled;
}

void record_surface_frame_stats(RetainedFrameKind kind, uint32_t width, uint32_t height, uint64_t instances,
                                uint64_t dirty_rows, uint64_t reused_rows) {
  if (!surface_stats_enabled()) return;
  static std::mutex mutex;
  static SurfaceStats stats(StatsClock::now());
  std::lock_guard lock(mutex);
  // The time is read under the lock, so record sees times in the order of its calls.
  if (auto line = stats.record(kind, width, height, instances, dirty_rows, reused_rows, StatsClock::now())) {
    write_stderr(*line);
  }
}

std::optional<std::string> RenderStats::record(PresentOutcome outcome, StatsClock::time_point now) {
  switch (outcome) {
    case PresentOutcome::Success: {
      if (last_success_) {
        // A time before the last success counts as the shortest gap instead of producing a
        // negative one.
        if (now < *last_success_) {
          ++lt12_;
        } else {
          const auto gap = now - *last_success_;
          const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(gap).count();
          // Whole nanoseconds make the bounds exact: 16.7 ms falls under lt20, 33.3 ms under lt40
          // and exactly 40 ms under ge40.
          if (gap >= std::chrono::seconds(1) || ns > 39'999'999) {
            ++ge40_;
          } else if (ns <= 11'999'999) {
            ++lt12_;
          } else if (ns <= 19'999'999) {
            ++lt20_;
          } else {
            ++lt40_;
          }
        }
      }
      // Kept across the reset below, so the first success of a period still yields a gap; failures
      // leave it alone and thereby lengthen the next gap.
      last_success_ = now;
      ++success_;
      break;
    }
    case PresentOutcome::Timeout:
      ++timeout_;
      break;
    case PresentOutcome::Outdated:
      ++outdated_;
      break;
    case PresentOutcome::Lost:
      ++lost_;
      break;
    case PresentOutcome::Other:
      ++other_;
      break;
  }
  if (now < last_report_ || now - last_report_ < std::chrono::seconds(1)) return std::nullopt;
  const double rate = static_cast<double>(success_) / seconds_between(last_report_, now);
  std::string line = fmt::format(
      "VELBRIN_RENDER_STATS presents success={:.1f}/s timeout={} outdated={} lost={} other={} "
      "gaps_ms_lt12={} "
      "lt20={} lt40={} ge40={}",
      rate, timeout_, outdated_, lost_, other_, lt12_, lt20_, lt40_, ge40_);
  success_ = timeout_ = outdated_ = lost_ = other_ = lt12_ = lt20_ = lt40_ = ge40_ = 0;
  last_report_ = now;
  return line;
}

void record_present(PresentOutcome outcome) {
  if (!render_stats_enabled()) return;
  static std::mutex mutex;
  static RenderStats stats(StatsClock::now());
  std::lock_guard lock(mutex);
  if (auto line = stats.record(outcome, StatsClock::now())) {
    write_stderr(*line);
    // Moves the start past the time spent writing, which the reset inside record cannot include.
    stats.start_period(StatsClock::now());
  }
}

}  // namespace velbrin::gpu
