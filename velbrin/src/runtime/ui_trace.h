#pragma once

// The isolated GUI's trace of user-interface actions: at most 128 numbered lines on standard
// error for the life of the process, numbered in one sequence with the input trace of its windows
// (runtime/input_trace.h).

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "runtime/ids.h"
#include "runtime/trace_sequence.h"

namespace velbrin::runtime {

namespace ui_trace_event {
struct ToggleSidePanel {
  std::optional<WindowId> window;
  SidePanelView view = SidePanelView::Projects;
  friend bool operator==(const ToggleSidePanel&, const ToggleSidePanel&) = default;
};
struct TitleBarDrag {
  WindowId window;
  friend bool operator==(const TitleBarDrag&, const TitleBarDrag&) = default;
};
// Direction 0 to 7: north, south, east, west, north-east, north-west, south-east, south-west.
struct WindowDragResize {
  WindowId window;
  std::uint8_t direction = 0;
  friend bool operator==(const WindowDragResize&, const WindowDragResize&) = default;
};
}  // namespace ui_trace_event
using UiTraceEvent = std::variant<ui_trace_event::ToggleSidePanel, ui_trace_event::TitleBarDrag,
                                  ui_trace_event::WindowDragResize>;

inline constexpr std::uint64_t kUiTraceLineLimit = 128;
inline constexpr std::string_view kUiTraceTag = "isolated-gui-ui";

// The trace state: numbers its lines from the shared sequence and stops after the limit.
class UiTrace {
 public:
  using Clock = std::chrono::steady_clock;

  UiTrace(Clock::time_point started, TraceSequence& sequence) : started_(started), sequence_(sequence) {}

  // The next line after its tag, or none once the limit is reached.
  std::optional<std::string> line(const UiTraceEvent& event, Clock::time_point now);

 private:
  // The next line's number and the microseconds since the start, none past the limit.
  std::optional<std::pair<std::uint64_t, std::int64_t>> next(Clock::time_point now);

  std::mutex lock_;
  Clock::time_point started_;
  TraceSequence& sequence_;
  std::uint64_t written_ = 0;
};

// Writes the event's line through the process-wide trace, whose clock starts at its first use.
void isolated_ui_trace(const UiTraceEvent& event);

}  // namespace velbrin::runtime
