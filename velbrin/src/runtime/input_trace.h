#pragma once

// The isolated GUI's trace of the first mouse events its windows receive: each traced event gets
// one number, from the sequence the action trace shares, and a line before and a line after the
// window handles it; the process traces at most 128 events.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/ids.h"
#include "runtime/runtime_event.h"
#include "runtime/trace_sequence.h"

namespace velbrin::runtime {

// The traced kinds, valued as the code their lines write.
enum class TracedInputKind : std::uint8_t {
  CursorMoved = 0,
  CursorEntered = 1,
  CursorLeft = 2,
  LeftPressed = 3,
  LeftReleased = 4,
};

struct TracedInput {
  TracedInputKind kind = TracedInputKind::CursorMoved;
  Point position;  // cursor moves only
  friend bool operator==(const TracedInput&, const TracedInput&) = default;
};

// The event as traced; none for what the trace leaves out (other buttons, wheel, keys, window events).
std::optional<TracedInput> traced_input(const RuntimeEvent& event);

inline constexpr std::uint16_t kInputTraceEventLimit = 128;

// The counters every traced window of a process shares.
class UiTraceState {
 public:
  using Clock = std::chrono::steady_clock;

  UiTraceState(Clock::time_point created, TraceSequence& sequence) : created_(created), sequence_(sequence) {}

  // The number of the next traced event, or none once the limit has been reached.
  std::optional<std::uint64_t> claim_seq();
  Clock::time_point created() const { return created_; }

 private:
  std::mutex lock_;
  std::uint16_t traced_ = 0;
  Clock::time_point created_;
  TraceSequence& sequence_;
};

// The process's state, created on first use.
UiTraceState& ui_trace_state();

// What a traced window knows about itself when it writes a line.
struct InputTraceView {
  WindowId window;
  std::optional<Point> cursor;  // the last pointer position inside the window
  Point origin;                 // the traced root's layout bounds
  Size size;
};

struct InputTraceLine {
  std::uint64_t seq = 0;
  std::int64_t elapsed_us = 0;
  std::string_view phase;  // "before" or "after"
  TracedInput event;
  InputTraceView view;
  bool captured = false;
};

// The line's text after its tag.
std::string input_trace_text(const InputTraceLine& line);

// Receives each line's text after its tag; the process writes them to standard error.
using InputTraceWriter = std::function<void(std::string_view)>;
void write_ui_trace_line(std::string_view text);

// Hands the event to `deliver`. A traced kind within the limit gets a "before" line written ahead
// of it and an "after" line, with the same number, once `deliver` returned.
void trace_input_event(UiTraceState& state, const RuntimeEvent& event, Capture capture,
                       const InputTraceView& view, const std::function<void()>& deliver,
                       const InputTraceWriter& write = write_ui_trace_line);

}  // namespace velbrin::runtime
