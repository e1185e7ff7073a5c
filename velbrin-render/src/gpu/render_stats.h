#pragma once

// VELBRIN_RENDER_STATS lines: pane surface kinds of the cell renderer, and window presents.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "gpu/retained_surface.h"

namespace velbrin::gpu {

using StatsClock = std::chrono::steady_clock;

// Counters of pane surface frames; a line at most once a second.
class SurfaceStats {
 public:
  explicit SurfaceStats(StatsClock::time_point created) : report_instant_(created) {}
  // Counts one frame; returns the line to write when a second has passed since the last one.
  std::optional<std::string> record(RetainedFrameKind kind, uint32_t width, uint32_t height,
                                    uint64_t instances, uint64_t dirty_rows, uint64_t reused_rows,
                                    StatsClock::time_point now);

 private:
  uint64_t frames_ = 0;
  uint64_t buckets_[6] = {};
  uint64_t pixels_ = 0, instances_ = 0, dirty_rows_ = 0, scroll_reused_rows_ = 0, scroll_redrawn_rows_ = 0;
  StatsClock::time_point report_instant_;
};

// Once-read switches: VELBRIN_RENDER_STATS present with any value.
bool surface_stats_enabled();
bool render_stats_enabled();

// Process-wide surface statistics behind one lock; does nothing when the switch is off.
void record_surface_frame_stats(RetainedFrameKind kind, uint32_t width, uint32_t height, uint64_t instances,
                                uint64_t dirty_rows, uint64_t reused_rows);

enum class PresentOutcome : uint8_t { Success = 0, Timeout = 1, Outdated = 2, Lost = 3, Other = 4 };

// Window presents: successes per second, failed acquisitions by kind and the gaps between presents.
class RenderStats {
 public:
  explicit RenderStats(StatsClock::time_point created) : last_report_(created) {}
  std::optional<std::string> record(PresentOutcome outcome, StatsClock::time_point now);
  // The next period starts when the line has been written.
  void start_period(StatsClock::time_point now) { last_report_ = now; }

 private:
  uint64_t success_ = 0, timeout_ = 0, outdated_ = 0, lost_ = 0, other_ = 0;
  uint64_t lt12_ = 0, lt20_ = 0, lt40_ = 0, ge40_ = 0;
  std::optional<StatsClock::time_point> last_success_;
  StatsClock::time_point last_report_;
};

// One frame attempt of a window; does nothing when the switch is off.
void record_present(PresentOutcome outcome);

}  // namespace velbrin::gpu
