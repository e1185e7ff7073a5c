/*
 * Turns mouse events into numbered trace lines. traced_input picks the events that count, admit
 * gives out a sequence number until the limit is reached, and write formats a line and hands it to
 * the sink. The number from admit is passed to each write for that event, which ties its lines
 * together. The mutex guards the counters in admit; write calls the sink without holding it.
 */
#include "app/ui_input_trace.h"

#include <fmt/format.h>
#include <charconv>

#include "base/log.h"

namespace velbrin::app {
namespace {

std::string point_text(const std::optional<Point>& point) {
  return point ? fmt::format("({},{})", point->x, point->y) : std::string("none");
}

}  // namespace

std::optional<TracedInput> traced_input(const RuntimeEvent& event) {
  if (const auto* moved = std::get_if<CursorMoved>(&event)) return TracedInput{0, moved->position};
  if (std::holds_alternative<CursorEntered>(event)) return TracedInput{1, std::nullopt};
  if (std::holds_alternative<CursorLeft>(event)) return TracedInput{2, std::nullopt};
  // A press of another button fails this test and falls through to the final nullopt.
  if (const auto* press = std::get_if<ButtonPressed>(&event); press && press->button == kLeftButton)
    return TracedInput{3, std::nullopt};
  if (const auto* release = std::get_if<ButtonReleased>(&event); release && release->button == kLeftButton)
    return TracedInput{4, std::nullopt};
  return std::nullopt;
}

UiInputTraceState::UiInputTraceState(Clock::time_point origin, Sink sink)
    : origin_(origin), sink_(std::move(sink)) {
  // Calling an empty std::function throws, so a default goes in here and write can call sink_
  // unchecked.
  if (!sink_) sink_ = [](std::string_view line) { log::write_line("isolated-gui-ui", line); };
}

std::optional<std::uint16_t> UiInputTraceState::admit() {
  std::lock_guard guard(lock_);
  // The check precedes both increments, so a refused event uses up no number: the 128th event gets
  // 128, the 129th gets none.
  if (traced_ >= kUiInputTraceLimit) return std::nullopt;
  ++traced_;
  return ++sequence_;
}

void UiInputTraceState::write(std::uint16_t seq, std::string_view phase, const TraceFrame& frame,
                              Clock::time_point now) const {
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - origin_).count();
  sink_(ui_input_trace_line(seq, elapsed, phase, frame));
}

std::string ui_input_trace_line(std::uint16_t seq, std::int64_t elapsed_us, std::string_view phase,
                                const TraceFrame& frame) {
  // The position follows the code directly: a move to (3,4) gives "0(3,4)", a left press just "3".
  const std::string event = frame.event.position
                                ? fmt::format("{}{}", frame.event.code, point_text(frame.event.position))
                                : fmt::format("{}", frame.event.code);
  return fmt::format(
      "seq={} elapsed_us={} phase={} window={} event={} final_cursor={} bounds=({},{},{},{}) captured={}",
      seq, elapsed_us, phase, frame.window.value, event, point_text(frame.final_cursor), frame.bounds[0],
      frame.bounds[1], frame.bounds[2], frame.bounds[3], frame.captured);
}

std::optional<WindowId> traced_window_of(std::string_view root_id) {
  if (!root_id.starts_with(kUiInputTracePrefix)) return std::nullopt;
  const std::string_view digits = root_id.substr(kUiInputTracePrefix.size());
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole remainder must be one number. "7a" stops before the a, an empty remainder has no
  // digits and a value above 64 bits reports an error; each gives none.
  if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return WindowId{value};
}

}  // namespace velbrin::app
