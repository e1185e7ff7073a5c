/*
 * Brackets the handling of a traced mouse event with two text lines that share one number. An
 * event is first reduced to its traced kind, then claims a number from the shared state, and only
 * then are lines formatted and written around the delivery. Delivery happens exactly once on
 * either path, traced or not.
 */
#include "runtime/input_trace.h"

#include <fmt/format.h>

#include "base/log.h"
#include "runtime/ui_trace.h"

namespace velbrin::runtime {
namespace {

std::string point_text(Point point) { return fmt::format("Point {{ x: {}, y: {} }}", point.x, point.y); }

// A left press gives just "3"; a cursor move gives "0" followed by its point, since the other
// kinds carry no position worth writing.
std::string event_text(const TracedInput& event) {
  const auto code = static_cast<unsigned>(event.kind);
  if (event.kind != TracedInputKind::CursorMoved) return fmt::format("{}", code);
  return fmt::format("{} {}", code, point_text(event.position));
}

std::int64_t elapsed_us(UiTraceState::Clock::time_point created) {
  const auto now = UiTraceState::Clock::now();
  // A creation time later than now reads as 0 rather than a negative count. Otherwise the cast
  // truncates: 1,999 ns becomes 1.
  if (now < created) return 0;
  return std::chrono::duration_cast<std::chrono::microseconds>(now - created).count();
}

}  // namespace

std::optional<TracedInput> traced_input(const RuntimeEvent& event) {
  if (const auto* moved = std::get_if<CursorMoved>(&event))
    return TracedInput{TracedInputKind::CursorMoved, moved->position};
  if (std::holds_alternative<CursorEntered>(event)) return TracedInput{TracedInputKind::CursorEntered, {}};
  if (std::holds_alternative<CursorLeft>(event)) return TracedInput{TracedInputKind::CursorLeft, {}};
  if (const auto* pressed = std::get_if<ButtonPressed>(&event); pressed && pressed->button == kLeftButton)
    return TracedInput{TracedInputKind::LeftPressed, {}};
  if (const auto* released = std::get_if<ButtonReleased>(&event); released && released->button == kLeftButton)
    return TracedInput{TracedInputKind::LeftReleased, {}};
  return std::nullopt;
}

std::optional<std::uint64_t> UiTraceState::claim_seq() {
  std::lock_guard guard(lock_);
  // Testing before counting keeps `traced_` at the limit for good, so it cannot wrap and start
  // tracing again, and a refused event takes no number from the shared sequence. The lock keeps
  // two threads from both taking the last place.
  if (traced_ >= kInputTraceEventLimit) return std::nullopt;
  ++traced_;
  return sequence_.next();
}

UiTraceState& ui_trace_state() {
  // Built once even when threads race to the first call; elapsed times count from that moment.
  static UiTraceState state(UiTraceState::Clock::now(), trace_sequence());
  return state;
}

std::string input_trace_text(const InputTraceLine& line) {
  const InputTraceView& view = line.view;
  return fmt::format(
      "seq={} elapsed_us={} phase={} window={} event={} final_cursor={} bounds=Rectangle {{ x: {}, y: {}, "
      "width: {}, height: {} }} captured={}",
      line.seq, line.elapsed_us, line.phase, window_id_text(view.window), event_text(line.event),
      view.cursor ? fmt::format("Some({})", point_text(*view.cursor)) : std::string("None"), view.origin.x,
      view.origin.y, view.size.width, view.size.height, line.captured ? "true" : "false");
}

void write_ui_trace_line(std::string_view text) { log::write_line(kUiTraceTag, text); }

void trace_input_event(UiTraceState& state, const RuntimeEvent& event, Capture capture,
                       const InputTraceView& view, const std::function<void()>& deliver,
                       const InputTraceWriter& write) {
  const std::optional<TracedInput> traced = traced_input(event);
  // Kinds that are not traced never reach `claim_seq`, so key presses or wheel events do not use
  // up the limit.
  const std::optional<std::uint64_t> seq = traced ? state.claim_seq() : std::nullopt;
  if (!seq) {
    deliver();
    return;
  }
  // The content has not seen the event yet, so nothing has captured it.
  write(input_trace_text({*seq, elapsed_us(state.created()), "before", *traced, view, false}));
  deliver();
  // The clock is read again here, so the gap between the two lines covers the delivery and the
  // writing of the first line.
  write(input_trace_text(
      {*seq, elapsed_us(state.created()), "after", *traced, view, capture == Capture::Captured}));
}

}  // namespace velbrin::runtime
