#pragma once

// The isolated GUI's trace of the first mouse events that reach its windows: one line before and
// one after the window's content handles each, numbered across all windows, at most 128 events
// for the life of the process. Keyboard, wheel, other buttons and window events are not traced.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/ids.h"
#include "app/runtime_event.h"

namespace velbrin::app {

inline constexpr std::uint16_t kUiInputTraceLimit = 128;
inline constexpr std::string_view kUiInputTracePrefix = "manager-setup-window-";

// Cursor moved 0 (with its position), entered 1, left 2, left button pressed 3, released 4.
struct TracedInput {
  std::uint8_t code = 0;
  std::optional<Point> position;
  friend bool operator==(const TracedInput&, const TracedInput&) = default;
};

std::optional<TracedInput> traced_input(const RuntimeEvent& event);

// What a line reports besides its number and phase.
struct TraceFrame {
  WindowId window;
  TracedInput event;
  std::optional<Point> final_cursor;  // the cursor position the window knows
  float bounds[4] = {0, 0, 0, 0};     // x, y, width, height of the traced content
  bool captured = false;
};

class UiInputTraceState {
 public:
  using Clock = std::chrono::steady_clock;
  using Sink = std::function<void(std::string_view line)>;

  // The lines go to `sink` (standard error under the "[isolated-gui-ui]" tag when none).
  explicit UiInputTraceState(Clock::time_point origin, Sink sink = {});

  // The event's sequence number, or none once 128 events have been traced.
  std::optional<std::uint16_t> admit();
  void write(std::uint16_t seq, std::string_view phase, const TraceFrame& frame, Clock::time_point now) const;

 private:
  std::mutex lock_;
  std::uint16_t traced_ = 0;
  std::uint16_t sequence_ = 0;
  Clock::time_point origin_;
  Sink sink_;
};

std::string ui_input_trace_line(std::uint16_t seq, std::int64_t elapsed_us, std::string_view phase,
                                const TraceFrame& frame);

// The window a root widget id names ("manager-setup-window-7" → 7); none for other ids.
std::optional<WindowId> traced_window_of(std::string_view root_id);

}  // namespace velbrin::app
