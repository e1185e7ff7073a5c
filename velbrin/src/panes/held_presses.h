#pragma once

// Mouse presses that panes still believe held although the button went up where they could not
// see it (another window, outside, focus lost): they are ended, and a program that asked for
// mouse reports gets the release. While the button is held the newest press is the drag still
// going on, and a selection dragged past a pane's edge scrolls the view one row per tick and
// grows with it.

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

struct HeldPress {
  dock::PaneId pane;
  std::uint64_t stamp = 0;  // grows with every press
  friend bool operator==(const HeldPress&, const HeldPress&) = default;
};

// Panes in slot order whose view shows a press or a selection drag, or a reported button held.
std::vector<HeldPress> held_mouse_presses(const runtime::PanesState& panes);

// With the button down, every press but the newest (of equal stamps the last one listed stays);
// with the button up, all of them.
std::vector<dock::PaneId> select_presses_to_release(std::span<const HeldPress> presses, bool button_down);

// Ends each pane's press; a reported press is answered with its release report.
void release_held_mouse_buttons(const runtime::PanesState& panes, std::span<const dock::PaneId> held);

void release_stale_mouse_presses(const runtime::PanesState& panes, bool button_down);
// The same, limited to the panes of one window.
void release_window_mouse_presses(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                  runtime::WindowId window, bool button_down);

// Stale presses are released; while the button is held, each pane dragging a selection past its
// top or bottom edge moves its view one row toward the scrollback or the live screen, and the
// selection's end follows to the row under the held pointer.
runtime::Task handle_drag_auto_scroll_tick(const runtime::PanesState& panes,
                                           const runtime::WorkspaceState& workspace, bool button_down);

// Some pane of a window drags a selection past one of its edges.
bool drag_auto_scroll_needed(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace);

}  // namespace velbrin::panes
