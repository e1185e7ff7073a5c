/*
 * Follows a tab from press to drop. arm_pane_drag stores the press in workspace.pane_drag,
 * track_tab_drag turns it into a drag once the pointer has gone far enough and keeps its preview
 * current, and handle_drag_released carries out the last preview: a move into a group, a new
 * window, or nothing. The preview also sets each window's drop highlight through show_preview, so
 * what the user sees and what the release does come from one value. Points are compared in screen
 * coordinates, because a drag can cross windows. A torn-off pane reaches its new window through a
 * WindowOpened message.
 */
#include "workspace/tab_drag.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "panes/dock_requests.h"
#include "panes/terminal_sizes.h"
#include "runtime/dock_actions.h"
#include "runtime/window_open_close.h"
#include "tab_strip/tab_scroll.h"
#include "workspace/dock_area.h"
#include "workspace/dock_messages.h"
#include "workspace/window_focus.h"
#include "workspace/window_messages.h"

namespace velbrin::workspace {
namespace {

// The size wanted for a torn-off window when its group has no rectangle in the layout.
constexpr element::Size kTornOffFallback{960, 540};
constexpr element::Size kTornOffMinimum{600, 400};
constexpr element::Size kTornOffMaximum{1920, 1080};
// Places the new window up and left of the pointer, which then lies 30 right of and 15 below its
// corner.
constexpr element::Point kTornOffOffset{-30, -15};
// Before a group's strip has been laid out, its tabs are taken to be this wide.
constexpr std::int32_t kNominalTabWidth = 120;

// An unknown window or one without a position yields a default point instead of failing, so
// callers need no check of their own.
element::Point window_offset(const runtime::WorkspaceState& workspace, runtime::WindowId window) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end() || !found->second.position) return {};
  return *found->second.position;
}

// Toward zero; not-a-number gives 0 and values past the range its end.
std::int32_t truncated(float value) {
  if (std::isnan(value)) return 0;
  // Widened to double because a float cannot hold the largest int32 exactly: it would round up to
  // 2147483648, and converting that back is undefined. Clamping has to come before the cast for
  // the same reason.
  const double whole = std::trunc(static_cast<double>(value));
  return static_cast<std::int32_t>(std::clamp(whole,
                                              static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                              static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

bool window_contains(const runtime::WindowState& window, element::Point screen) {
  // A minimized window (a tiny one counts as one) shows no dock to drop on.
  if (!window.position || window.minimized) return false;
  const element::Point at = *window.position;
  // The left and top edges belong to the window, the right and bottom ones do not, so windows that
  // touch never both claim a point.
  return screen.x >= at.x && screen.x < at.x + window.window_size.width && screen.y >= at.y &&
         screen.y < at.y + window.window_size.height;
}

// No value means that the group's strip gave no place for a tab: it has no metrics yet, or the
// point lies where they yield no index.
std::optional<std::size_t> tab_strip_index(const runtime::WindowState& window, dock::NodeId group,
                                           element::Point local) {
  std::shared_ptr<tab_strip::TabStripMetrics> metrics;
  {
    // The lock covers the lookup and the copy of the shared pointer. The copy keeps the metrics
    // alive after the lock is released, even if the group's entry is removed meanwhile.
    std::lock_guard lock(window.tab_strips->lock);
    const auto found = window.tab_strips->strips.find(group);
    if (found == window.tab_strips->strips.end()) return std::nullopt;
    metrics = found->second;
  }
  if (!metrics) return std::nullopt;
  return tab_strip::tab_insert_index_at(*metrics, local.x, local.y);
}

// Dropping a group's active tab on its own group, or the only tab of a group on that group,
// would change nothing.
bool drop_changes_nothing(const runtime::WorkspaceState& workspace, const runtime::PaneDrag& drag,
                          runtime::WindowId window, dock::NodeId group) {
  if (drag.window != window || drag.group != group) return false;
  // No tab index stands for the group's active tab. With an index, a group of two or more tabs can
  // still be reordered or split by a drop on itself.
  if (!drag.tab) return true;
  const auto& tree = workspace.window_states.at(window).dock;
  return tree.tabs_of(group)->panes.size() < 2;
}

// Needs a window with a position, which is dereferenced unchecked; both calls in drag_preview_at
// make sure of it first.
runtime::DragPreview preview_in_window(const runtime::WorkspaceState& workspace,
                                       const runtime::PaneDrag& drag, runtime::WindowId id,
                                       const runtime::WindowState& window, element::Point screen) {
  const element::Point local{screen.x - window.position->x, screen.y - window.position->y};
  const std::int32_t x = truncated(local.x);
  const std::int32_t y = truncated(local.y);
  const dock::IntRect area = dock_area_rect(window);
  // Inside the window but off the dock area, a release does nothing. That differs from
  // DropOutside, which tears the tab off into a new window.
  if (!area.contains(x, y)) return runtime::DropNowhere{};
  const std::optional<dock::LayoutGroup> group = dock::group_at(dock::layout_tree(window.dock, area), x, y);
  if (!group) return runtime::DropNowhere{};
  std::optional<dock::DropTarget> target;
  // The strip's real layout is asked first. The nominal tab widths below serve when it gives no
  // index, which includes points over the group's body.
  if (const std::optional<std::size_t> index = tab_strip_index(window, group->node, local)) {
    target = dock::DropIntoTabs{*index};
  } else {
    // Right edges of the tabs at the nominal width: three tabs end at 120, 240 and 360.
    std::vector<std::int32_t> tab_ends(window.dock.tabs_of(group->node)->panes.size());
    for (std::size_t i = 0; i < tab_ends.size(); ++i)
      tab_ends[i] = static_cast<std::int32_t>(i + 1) * kNominalTabWidth;
    target = dock::drop_target(group->rect, tab_ends, dock::kTabBarHeight, x, y);
  }
  if (!target || drop_changes_nothing(workspace, drag, id, group->node)) return runtime::DropNowhere{};
  return runtime::DropOnGroup{id, {group->node, *target}};
}

// The window that shows the drop highlight is the one the preview names; all others show none.
void show_preview(runtime::WorkspaceState& workspace, const runtime::DragPreview& preview) {
  const auto* on = std::get_if<runtime::DropOnGroup>(&preview);
  // Every window is written, not just the target, so the highlight left in the window the pointer
  // came from is cleared.
  for (auto& [id, window] : workspace.window_states) {
    window.drop_preview = on && on->window == id ? std::optional(on->place) : std::nullopt;
  }
}

}  // namespace

// A press alone moves nothing. It replaces any earlier drag, and the release ignores it unless
// track_tab_drag has set `moved`.
void arm_pane_drag(runtime::WorkspaceState& workspace, runtime::WindowId window, dock::NodeId group,
                   std::optional<std::size_t> tab) {
  const element::Point press = runtime::last_pointer_position(workspace, window);
  const element::Point offset = window_offset(workspace, window);
  // The press is kept in screen coordinates, so that later pointer positions reported by another
  // window can be measured against it.
  workspace.pane_drag = runtime::PaneDrag{window, group, tab, {press.x + offset.x, press.y + offset.y}};
  show_preview(workspace, runtime::DropNowhere{});
}

void cancel_pane_drag(runtime::WorkspaceState& workspace) {
  workspace.pane_drag.reset();
  show_preview(workspace, runtime::DropNowhere{});
}

runtime::Task handle_tab_group_pressed(runtime::WorkspaceState& workspace,
                                       const panes::TabGroupPressed& pressed) {
  reset_window_focus_state(workspace, pressed.window);
  // Pressing the group itself names no tab; which tab is active is settled when the drag ends.
  arm_pane_drag(workspace, pressed.window, pressed.group, std::nullopt);
  return {};
}

// `x` and `y` are local to `window`, the one reporting the pointer, which need not be the window
// where the drag began.
void track_tab_drag(runtime::WorkspaceState& workspace, runtime::WindowId window, float x, float y,
                    const runtime::WindowOnTopQuery& on_top) {
  if (!workspace.pane_drag) return;
  runtime::PaneDrag& drag = *workspace.pane_drag;
  const element::Point offset = window_offset(workspace, window);
  const element::Point screen{x + offset.x, y + offset.y};
  if (!drag.moved) {
    // Straight-line distance from the press: 3 across and 4 down count as 5. A distance equal to
    // the limit is still a click. Once `moved` is set this test is skipped, so going back to the
    // press point does not undo the drag.
    if (std::hypot(screen.x - drag.press_screen.x, screen.y - drag.press_screen.y) <= kDragStartDistance)
      return;
    drag.moved = true;
  }
  // Without a query the stacking counts as unknown, and drag_preview_at falls back on the windows'
  // rectangles.
  const runtime::WindowOnTop top = on_top ? on_top(window, screen) : runtime::StackingUnknown{};
  drag.preview = drag_preview_at(workspace, drag, screen, top);
  show_preview(workspace, drag.preview);
}

runtime::DragPreview drag_preview_at(const runtime::WorkspaceState& workspace, const runtime::PaneDrag& drag,
                                     element::Point screen, const runtime::WindowOnTop& on_top) {
  // Another program's window covers the point, so the tab is torn off even if one of our windows
  // lies beneath.
  if (std::holds_alternative<runtime::OtherWindowOnTop>(on_top)) return runtime::DropOutside{screen};
  if (const auto* own = std::get_if<runtime::OwnWindowOnTop>(&on_top)) {
    // The window system knows where its windows lie now: the one it names takes the drop even
    // where the place last reported to us does not quite reach.
    const auto found = workspace.window_states.find(own->window);
    if (found != workspace.window_states.end()) {
      // One that takes no drop (too small, no place yet) still hides what lies beneath it.
      if (!found->second.position || found->second.minimized) return runtime::DropOutside{screen};
      return preview_in_window(workspace, drag, found->first, found->second, screen);
    }
  }
  // Reached when the stacking is unknown or names a window that has no state here. The first
  // window whose rectangle holds the point takes the drop.
  for (const auto& [id, window] : workspace.window_states) {
    if (window_contains(window, screen)) return preview_in_window(workspace, drag, id, window, screen);
  }
  return runtime::DropOutside{screen};
}

runtime::Task handle_drag_released(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                   agent_state::AgentsState& agents,
                                   const panes::WindowContentView& content) {
  // The drag is taken out and the highlight cleared before anything can return, so every release
  // ends the drag, whatever comes of it. The work below uses the copy.
  const std::optional<runtime::PaneDrag> drag = std::exchange(workspace.pane_drag, std::nullopt);
  show_preview(workspace, runtime::DropNowhere{});
  // Never having moved past the start distance, this was a click.
  if (!drag || !drag->moved) return {};
  if (const auto* outside = std::get_if<runtime::DropOutside>(&drag->preview))
    return finish_tab_drag(panes, workspace, content, *drag, outside->screen, false);
  const auto* on = std::get_if<runtime::DropOnGroup>(&drag->preview);
  // What remains is DropNowhere: the layout stays as it was.
  if (!on) return {};
  const std::optional<runtime::MovedPane> moved = runtime::drop_dragged_tab(
      workspace, {drag->window, drag->group, drag->tab}, {on->window, on->place.group, on->place.target});
  // The move can come to nothing, for instance if the layout has changed since the preview; then
  // no placement is recorded and the focus stays.
  if (!moved) return {};
  record_session_placement(panes, agents, moved->pane, on->window, moved->group);
  if (workspace.window_states.contains(on->window)) workspace.last_focused_window = on->window;
  // An emptied source window is asked to close, so laying out its panes again is skipped.
  if (moved->source_emptied) return runtime::task_done(runtime::WindowCloseRequested{drag->window});
  panes::relayout_window(panes, workspace, content, drag->window);
  return {};
}

// Takes the tab out of its group and opens a new window for it. The new window's id is not known
// yet, so no session placement is recorded here.
runtime::Task finish_tab_drag(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                              const panes::WindowContentView& content, const runtime::PaneDrag& drag,
                              element::Point screen, bool native_surface_allowed) {
  const auto found = workspace.window_states.find(drag.window);
  // The group may have gone while the button was held (its last session exited).
  if (found == workspace.window_states.end() || !found->second.dock.holds_group(drag.group)) return {};
  runtime::WindowState& source = found->second;
  const auto tabs = source.dock.tabs_of(drag.group);
  const std::size_t tab = drag.tab.value_or(tabs->active);
  // Tabs may have closed during the drag, so the remembered index can lie past the end.
  if (tab >= tabs->panes.size()) return {};

  // Measured before the tab is removed, because taking a group's last tab can remove the group
  // from the layout or change its rectangle.
  std::optional<element::Size> group_size;
  for (const dock::LayoutGroup& group : dock::layout_tree(source.dock, dock_area_rect(source)).groups) {
    if (group.node == drag.group)
      group_size =
          element::Size{static_cast<float>(group.rect.width()), static_cast<float>(group.rect.height())};
  }
  // From here on no dock tree holds the pane; its id travels in the open task until WindowOpened
  // delivers it.
  const std::optional<dock::PaneId> pane = source.dock.remove_tab(drag.group, tab);
  if (!pane) return {};
  const auto root_tabs = source.dock.tabs_of(source.dock.root);
  // Just a detached window closes when its last tab leaves; the main one stays open with an empty
  // dock. A root without tabs of its own is a split, so panes remain.
  const bool emptied = source.kind == runtime::WindowKind::Detached && root_tabs && root_tabs->panes.empty();
  if (!emptied) panes::relayout_window(panes, workspace, content, drag.window);

  const element::Size wanted = group_size.value_or(kTornOffFallback);
  const float scale = runtime::interface_scale_divisor(workspace.zoom_level);
  runtime::WindowSettings settings;
  // Clamped first, then divided by the scale: a group of 300 by 900 becomes 600 by 900, and with a
  // divisor of 1.2 the window opens at 500 by 750.
  settings.size = {std::clamp(wanted.width, kTornOffMinimum.width, kTornOffMaximum.width) / scale,
                   std::clamp(wanted.height, kTornOffMinimum.height, kTornOffMaximum.height) / scale};
  // A release at 500, 300 puts the window's corner at 470, 285. The position is not divided by the
  // scale.
  settings.position = element::Point{screen.x + kTornOffOffset.x, screen.y + kTornOffOffset.y};
  settings.decorations = false;
  settings.exit_on_close_request = false;
  // The pane id is copied into the callback, which runs after this function has returned. The id
  // paired with the task is left unused, since the callback receives the window's id itself.
  runtime::Task open =
      runtime::open_window(settings, [pane = *pane, native_surface_allowed](runtime::WindowId id) {
        return runtime::AppMessage(
            runtime::WindowOpened{pane, id, runtime::WindowKind::Detached, native_surface_allowed});
      }).second;
  if (!emptied) return open;
  return runtime::batch_two_tasks(std::move(open),
                                  runtime::task_done(runtime::WindowCloseRequested{drag.window}));
}

// The pane goes in as the first tab of the window's first leaf group. If the window has gone,
// nothing is inserted or recorded.
void place_opened_pane(runtime::WorkspaceState& workspace, const runtime::PanesState& panes,
                       agent_state::AgentsState& agents, runtime::WindowId window, dock::PaneId pane) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end()) return;
  dock::DockTree& tree = found->second.dock;
  const dock::NodeId group = tree.first_leaf(tree.root);
  tree.insert_tab(group, 0, pane);
  record_session_placement(panes, agents, pane, window, group);
}

void record_session_placement(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                              dock::PaneId pane, runtime::WindowId window, dock::NodeId group) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  // A pane without a session, or a session without a launch id, has nothing to file a placement
  // under.
  if (!session || !session->launch_session_id) return;
  // Overwrites an earlier entry, so a session that moves again keeps just its latest window and
  // group.
  agents.session_placements.insert_or_assign(*session->launch_session_id,
                                             agent_state::SessionPlacement{window, group});
}

}  // namespace velbrin::workspace
