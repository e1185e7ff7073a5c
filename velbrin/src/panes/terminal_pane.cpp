/*
 * Builds the widget of a terminal pane and translates its events into application messages. An
 * event first passes through pane_event_message, which turns a resize into a grid and a pointer
 * output into a terminal event, and then through stamped_pane_event, which adds the window and its
 * input epoch. Sizes are handled in physical pixels, whereas menu and link positions leave in
 * window units, so the same scale serves both conversions.
 */
#include "panes/terminal_pane.h"

#include <cmath>

#include "pane_state/pane_grid.h"
#include "panes/messages.h"
#include "runtime/input_epochs.h"

namespace velbrin::panes {

std::string terminal_pane_widget_id(dock::PaneId pane) {
  return "terminal-pane-" + std::to_string(pane.value);
}

float physical_per_unit(const runtime::WorkspaceState& workspace) {
  return runtime::interface_scale(workspace.zoom_level) * workspace.scale_factor;
}

element::Size physical_cell_size(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace) {
  const float scale = physical_per_unit(workspace);
  return {panes.cell_size.width * scale, panes.cell_size.height * scale};
}

namespace {

// OpenLink or ShareFiles for a clicked link, the pointer in window units.
template <class Event>
runtime::AppMessage link_message(dock::PaneId pane, const pane_pointer::TerminalLink& link, float x,
                                 float y) {
  // Positions are rounded to the nearest whole unit here, after the caller has divided by the
  // scale. Both event types must accept the same four values in this order.
  return PaneTerminalEvent{Event{link.target, link.search, static_cast<std::int32_t>(std::lround(x)),
                                 static_cast<std::int32_t>(std::lround(y))},
                           pane};
}

runtime::AppMessage pointer_message(dock::PaneId pane, const pane_pointer::PaneOutput& output,
                                    float per_unit) {
  namespace out = pane_pointer::pane_output;
  using namespace runtime::terminal_event;
  if (std::holds_alternative<out::Focus>(output)) return PaneTerminalEvent{Focus{}, pane};
  if (const auto* report = std::get_if<out::MouseReport>(&output))
    return PaneTerminalEvent{Input{report->bytes}, pane};
  if (const auto* selected = std::get_if<out::SelectionText>(&output))
    return PaneTerminalEvent{SelectionFinished{selected->text}, pane};
  if (std::holds_alternative<out::PastePrimary>(output)) return PaneTerminalEvent{PastePrimary{}, pane};
  if (const auto* zoom = std::get_if<out::Zoom>(&output)) return PaneTerminalEvent{Zoom{zoom->steps}, pane};
  // The first tick comes at once; its step starts the ticks that follow, or stops them.
  if (std::holds_alternative<out::AutoScroll>(output)) return DragAutoScrollTick{};
  // A scale that is zero, negative or NaN fails the test and is replaced by 1, which avoids
  // dividing by it. With a scale of 2, a pointer at 300 pixels is reported at 150.
  const float divisor = per_unit > 0 ? per_unit : 1.0f;
  if (const auto* menu = std::get_if<out::ContextMenu>(&output))
    return PaneTerminalEvent{ContextMenu{menu->x / divisor, menu->y / divisor}, pane};
  if (const auto* link = std::get_if<out::OpenLink>(&output))
    return link_message<OpenLink>(pane, link->link, link->x / divisor, link->y / divisor);
  // With Shift the file is shared rather than opened.
  if (const auto* link = std::get_if<out::OpenLinkWithShift>(&output))
    return link_message<ShareFiles>(pane, link->link, link->x / divisor, link->y / divisor);
  // Outputs that match none of the cases end as an ignored message.
  return runtime::Ignored{};
}

}  // namespace

runtime::AppMessage pane_event_message(dock::PaneId pane, element::Size cell, const element::PaneEvent& event,
                                       float per_unit) {
  if (const auto* resized = std::get_if<element::PaneResized>(&event)) {
    // The widget reports pixels and the cell size was scaled to pixels too; mixing units here
    // would give a wrong number of columns and rows.
    const pane_state::GridSize grid =
        pane_state::grid_size_for(resized->pixels.width, resized->pixels.height, cell.width, cell.height);
    return PaneResized{pane, grid.columns, grid.rows};
  }
  if (const auto* pointer = std::get_if<element::PanePointer>(&event))
    return pointer_message(pane, pointer->output, per_unit);
  return runtime::Ignored{};
}

runtime::AppMessage stamped_pane_event(runtime::AppMessage message, runtime::WindowId window,
                                       std::uint64_t epoch) {
  // Only terminal events are stamped. Resizes, auto-scroll ticks and ignored messages pass through
  // unchanged, without a window or an epoch.
  auto* event = message.get_if<PaneTerminalEvent>();
  if (!event) return message;
  return WindowTerminalEvent{std::move(event->event), window, event->pane, epoch};
}

runtime::AppElement terminal_pane_element(const runtime::PanesState& panes,
                                          const runtime::WorkspaceState& workspace,
                                          const runtime::InputClaimsState& claims, runtime::WindowId window,
                                          dock::PaneId pane, float right_inset) {
  const element::Size cell = physical_cell_size(panes, workspace);
  const float per_unit = physical_per_unit(workspace);
  // The epoch, cell size and scale are read when the element is built and captured by value.
  // Events therefore carry the epoch of that build, and a change of zoom or epoch takes effect
  // only once the element is built again.
  const std::uint64_t epoch = runtime::window_input_epoch(claims, window);
  return runtime::ui::terminal_pane(pane.value, right_inset)
      .id(terminal_pane_widget_id(pane))
      .on_pane_event([pane, window, epoch, cell, per_unit](element::PaneEvent event) {
        return stamped_pane_event(pane_event_message(pane, cell, event, per_unit), window, epoch);
      });
}

}  // namespace velbrin::panes
