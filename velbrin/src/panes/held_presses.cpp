/*
 * Ends mouse presses that panes still record as held and scrolls the view for a drag that is still
 * going on. The held presses are listed first, then the ones to end are selected, then each is
 * released; the whole-program and single-window versions differ only in which selected panes they
 * pass on. The drag tick does this clean-up before it scrolls. View locks are taken one pane at a
 * time, so the list is a snapshot and a pane may be gone by the time it is released.
 */
#include "panes/held_presses.h"

#include <algorithm>
#include <mutex>

#include "pane_pointer/pointer_input.h"
#include "runtime/dock_actions.h"

namespace velbrin::panes {
namespace {

constexpr std::uint8_t kDragged = 1;

std::vector<dock::PaneId> docked_panes(const runtime::WorkspaceState& workspace) {
  std::vector<dock::PaneId> panes;
  for (const auto& [id, window] : workspace.window_states) {
    const std::vector<dock::PaneId> own = runtime::dock_pane_ids(window.dock);
    panes.insert(panes.end(), own.begin(), own.end());
  }
  return panes;
}

// The caller holds the view's lock, which guards both fields. A press that has not become a drag,
// or a drag inside the grid, needs no ticks.
bool dragging_past_an_edge(const pane_state::PaneViewState& view) {
  return view.press_state == kDragged && view.autoscroll_direction != pane_state::kPointerInside;
}

}  // namespace

std::vector<HeldPress> held_mouse_presses(const runtime::PanesState& panes) {
  std::vector<HeldPress> presses;
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const pane_table::PaneSession* session = panes.panes.find(pane);
    std::lock_guard lock(session->view->lock);
    // The two are tested apart because a button reported to the program can be held without the
    // view having a press of its own.
    if (session->view->press_state != pane_state::kNoPress || session->view->report_button_held)
      presses.push_back({pane, session->view->press_serial});
  }
  return presses;
}

std::vector<dock::PaneId> select_presses_to_release(std::span<const HeldPress> presses, bool button_down) {
  std::optional<std::size_t> kept;
  if (button_down) {
    for (std::size_t i = 0; i < presses.size(); ++i) {
      // The comparison lets a later entry win a tie: with stamps 5, 9, 9 the third is kept and the
      // first two are released.
      if (!kept || presses[i].stamp >= presses[*kept].stamp) kept = i;
    }
  }
  std::vector<dock::PaneId> released;
  for (std::size_t i = 0; i < presses.size(); ++i) {
    // With the button up nothing was kept, and an empty optional equals no index, so every press
    // is selected.
    if (i != kept) released.push_back(presses[i].pane);
  }
  return released;
}

void release_held_mouse_buttons(const runtime::PanesState& panes, std::span<const dock::PaneId> held) {
  for (const dock::PaneId pane : held) {
    const pane_table::PaneSession* session = panes.panes.find(pane);
    if (!session) continue;
    pane_pointer::PaneInteraction interaction;
    std::optional<pane_pointer::pane_output::MouseReport> release;
    {
      std::lock_guard lock(session->view->lock);
      // Reset so that drag_auto_scroll_needed stops seeing a drag past the edge on this pane.
      session->view->autoscroll_direction = pane_state::kPointerInside;
      release = pane_pointer::pane_focus_lost(*session->view, interaction, *session->terminal->screen());
    }
    // Written without the view's lock held.
    if (release && !session->exited->load()) (void)session->writer->write(release->bytes);
  }
}

void release_stale_mouse_presses(const runtime::PanesState& panes, bool button_down) {
  const std::vector<HeldPress> presses = held_mouse_presses(panes);
  release_held_mouse_buttons(panes, select_presses_to_release(presses, button_down));
}

void release_window_mouse_presses(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                  runtime::WindowId window, bool button_down) {
  const auto found = workspace.window_states.find(window);
  // A window that is not in the workspace yields no panes, so nothing is released.
  const std::vector<dock::PaneId> own = found == workspace.window_states.end()
                                            ? std::vector<dock::PaneId>{}
                                            : runtime::dock_pane_ids(found->second.dock);
  std::vector<dock::PaneId> released;
  // The newest press is chosen among all panes before the window filter. If this window holds
  // stamp 3 and another holds 7, then 3 is released; filtering first would have kept it as the
  // newest of its window.
  for (const dock::PaneId pane : select_presses_to_release(held_mouse_presses(panes), button_down)) {
    if (std::find(own.begin(), own.end(), pane) != own.end()) released.push_back(pane);
  }
  release_held_mouse_buttons(panes, released);
}

runtime::Task handle_drag_auto_scroll_tick(const runtime::PanesState& panes,
                                           const runtime::WorkspaceState& workspace, bool button_down) {
  // Stale presses go first, so that a pane whose press ended elsewhere does not scroll along with
  // the live drag.
  release_stale_mouse_presses(panes, button_down);
  if (!button_down) return {};
  for (const dock::PaneId pane : docked_panes(workspace)) {
    const pane_table::PaneSession* session = panes.panes.find(pane);
    if (!session) continue;
    std::lock_guard lock(session->view->lock);
    pane_pointer::auto_scroll_drag(*session->view, *session->terminal->screen());
  }
  return {};
}

bool drag_auto_scroll_needed(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace) {
  // Asked after every step: the windows' docks are walked only for a pane dragged past its edge.
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const pane_table::PaneSession& session = *panes.panes.find(pane);
    bool dragging = false;
    {
      std::lock_guard lock(session.view->lock);
      dragging = dragging_past_an_edge(*session.view);
    }
    // The view's lock is released before the docks are searched. A dragging pane that no window
    // shows does not count, since the tick scrolls docked panes only.
    if (dragging && runtime::locate_pane(workspace, pane)) return true;
  }
  return false;
}

}  // namespace velbrin::panes
