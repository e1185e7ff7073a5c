#pragma once

// A terminal pane's pointer handling: pointer positions become cells and absolute lines;
// presses, drags, releases and wheel turns become selections, link activations, context-menu
// requests, scrolling and mouse reports for the program; a middle click asks for a paste. Runs
// on the interface thread with the pane's view state locked by the caller; the screen's lock is
// taken only for short reads.

#include <optional>
#include <vector>

#include "pane_pointer/pointer_records.h"
#include "pane_state/pane_grid.h"
#include "pane_state/pane_view_state.h"
#include "pathlink/link_target.h"
#include "vt/shared_screen.h"

namespace velbrin::pane_pointer {

struct PointerContext {
  vt::LockedScreen* screen = nullptr;
  PaneBounds bounds;
  CellGeometry cells;
  PointerModifiers modifiers;
  std::uint32_t wheel_lines = 3;  // wheel_lines_from_setting
  bool keep_rows_apart = false;   // for the copied selection text
  pane_state::Instant now;
  std::optional<pathlink::LinkContext> link_context;  // none: the pane detects no links
};

// The pointer's view of the grid the pane draws.
inline CellGeometry cell_geometry_of(const pane_state::FittedGrid& fitted, bool fit_to_pane) {
  return CellGeometry{fitted.cell_width, fitted.cell_height,       fitted.grid.columns,
                      fitted.grid.rows,  fitted.rows_hidden_above, fit_to_pane};
}

// Lives with the pane widget between events: the link a press may open on release.
struct PaneInteraction {
  std::optional<TerminalLink> pending_link;
};

inline constexpr std::chrono::milliseconds kMultiClickInterval{400};

// One pointer event; `position` is none when the toolkit reports no pointer position.
std::vector<PaneOutput> pane_pointer_event(pane_state::PaneViewState& state, PaneInteraction& interaction,
                                           const PointerContext& context, const PointerAction& action,
                                           std::optional<PointerPosition> position);

// True when the pointer is over a link of the pane (found without resolving candidates): the
// pane then shows the pointing-hand cursor.
bool pointer_over_link(const pane_state::PaneViewState& state, const PointerContext& context,
                       std::optional<PointerPosition> position);

// One auto-scroll tick of a selection dragged past the pane's top or bottom edge: the view moves
// one row toward the scrollback or the live screen, and the selection's head follows to the line
// now under the held pointer.
void auto_scroll_drag(pane_state::PaneViewState& state, vt::LockedScreen& screen);

// The window lost focus: the press ends, and a reported press gets its release report.
std::optional<pane_output::MouseReport> pane_focus_lost(pane_state::PaneViewState& state,
                                                        PaneInteraction& interaction,
                                                        vt::LockedScreen& screen);

}  // namespace velbrin::pane_pointer
