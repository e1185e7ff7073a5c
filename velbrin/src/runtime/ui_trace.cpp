/*
 * Turns user-interface actions into numbered log lines until the line limit is spent. An event
 * goes through the one process-wide trace, which first claims a number and an elapsed time and
 * only then formats the text, so events past the limit cost no formatting and write nothing.
 */
#include "runtime/ui_trace.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "base/log.h"

namespace velbrin::runtime {
namespace {

std::string_view view_name(SidePanelView view) {
  switch (view) {
    case SidePanelView::Projects:
      return "Projects";
    case SidePanelView::AgentDock:
      return "AgentDock";
    case SidePanelView::Managers:
      return "Managers";
    case SidePanelView::Hidden:
      break;
  }
  return "Hidden";
}

std::string direction_name(std::uint8_t direction) {
  // Indexed by the event's own direction code, not by `ResizeDirection`, whose order differs: 4 is
  // NorthEast here, and 8 gives Unknown(8).
  static constexpr std::array<std::string_view, 8> kNames = {
      "North", "South", "East", "West", "NorthEast", "NorthWest", "SouthEast", "SouthWest",
  };
  if (direction < kNames.size()) return std::string(kNames[direction]);
  return fmt::format("Unknown({})", direction);
}

std::string optional_window_text(const std::optional<WindowId>& window) {
  return window ? fmt::format("Some({})", window_id_text(*window)) : std::string("None");
}

std::string action_text(const UiTraceEvent& event) {
  if (const auto* toggle = std::get_if<ui_trace_event::ToggleSidePanel>(&event)) {
    return fmt::format("action=ToggleSidePanel window={} kind={}", optional_window_text(toggle->window),
                       view_name(toggle->view));
  }
  if (const auto* drag = std::get_if<ui_trace_event::TitleBarDrag>(&event)) {
    return fmt::format("action=TitleBarDrag window={}", window_id_text(drag->window));
  }
  // The last alternative is taken without a test, so an event type added to the variant needs its
  // own branch above or `std::get` throws.
  const auto& resize = std::get<ui_trace_event::WindowDragResize>(event);
  return fmt::format("action=WindowDragResize window={} direction={}", window_id_text(resize.window),
                     direction_name(resize.direction));
}

}  // namespace

std::optional<std::pair<std::uint64_t, std::int64_t>> UiTrace::next(Clock::time_point now) {
  std::uint64_t seq = 0;
  {
    std::lock_guard guard(lock_);
    // The check, the count and the numbering stay under one lock, so concurrent callers cannot
    // pass the limit. A refused event takes no number and leaves no gap in the sequence shared
    // with the input trace.
    if (written_ >= kUiTraceLineLimit) return std::nullopt;
    ++written_;
    seq = sequence_.next();
  }
  // A time before the start is reported as 0, never as a negative value.
  const auto elapsed =
      now < started_ ? 0 : std::chrono::duration_cast<std::chrono::microseconds>(now - started_).count();
  return std::pair{seq, static_cast<std::int64_t>(elapsed)};
}

std::optional<std::string> UiTrace::line(const UiTraceEvent& event, Clock::time_point now) {
  const auto numbered = next(now);
  if (!numbered) return std::nullopt;
  return fmt::format("seq={} elapsed_us={} {}", numbered->first, numbered->second, action_text(event));
}

namespace {

// One limit for every action line of the process.
UiTrace& process_trace() {
  static UiTrace trace(UiTrace::Clock::now(), trace_sequence());
  return trace;
}

}  // namespace

void isolated_ui_trace(const UiTraceEvent& event) {
  if (const std::optional<std::string> text = process_trace().line(event, UiTrace::Clock::now())) {
    log::write_line(kUiTraceTag, *text);
  }
}

}  // namespace velbrin::runtime
