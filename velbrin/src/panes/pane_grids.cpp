/*
 * Measures how many cells the terminal of each tab group would get: the window's content is built
 * through the caller's callback, flattened and laid out, and each group's rectangle is turned into
 * pixels and then cells. One private function does the measuring, and the public ones differ in
 * the window state they hand it: the stored one, a copy with another dock tree, or a copy with a
 * placeholder pane docked. Only those copies are changed, so asking for a grid leaves the
 * workspace state as it was.
 */
#include "panes/pane_grids.h"

#include <cmath>
#include <limits>
#include <string>

#include "element/flat_tree.h"
#include "element/layout.h"
#include "element/operations.h"
#include "element/pixel_span.h"
#include "element/text_measurer.h"
#include "pane_state/pane_grid.h"
#include "panes/pane_chrome.h"
#include "panes/terminal_pane.h"

namespace velbrin::panes {
namespace {

// Stands for the pane about to start; no session has it, so no view looks further into it.
constexpr dock::PaneId kPaneToStart{std::numeric_limits<std::uint64_t>::max()};

// The grids of `window` standing in for the window's state.
std::vector<GroupGrid> group_grids_of(const runtime::PanesState& panes,
                                      const runtime::WorkspaceState& workspace,
                                      const WindowContentView& content, runtime::WindowId id,
                                      const runtime::WindowState& window) {
  const element::Size size = window.window_size;
  // The negated comparisons refuse a NaN width or height along with zero and negative ones.
  if (window.minimized || !(size.width > 0) || !(size.height > 0)) return {};
  // The flat tree points into the element, which must outlive it.
  const runtime::AppElement drawn = content(id, window);
  const element::FlatTree tree = element::flatten(drawn);
  // Only text heights shape the dock, and every measurer gives lines × size × line height.
  const element::Layout laid =
      element::layout(tree, {size.width, size.height}, element::FixedAdvanceMeasurer{});
  const float scale = runtime::interface_scale(workspace.zoom_level);
  // A zero or negative scale factor is raised to the smallest positive normal float, so the pixel
  // conversions below never get a ratio of zero.
  const float ratio = std::max(workspace.scale_factor, std::numeric_limits<float>::min());
  const element::Size cell = physical_cell_size(panes, workspace);
  const float inset = terminal_right_inset(panes);
  std::vector<GroupGrid> grids;
  for (const dock::NodeId group : window.dock.all_leaves()) {
    const std::uint32_t found = element::find_widget(tree, "tab-group-" + std::to_string(group.value));
    // A leaf the content did not draw under its id, such as "tab-group-7", is left out. The result
    // can be shorter than the leaf list, so callers match by group and not by index.
    if (found == element::kNoNode) continue;
    const element::Rect area = terminal_area_in_group(panes, laid[found].bounds);
    const int across = pane_state::grid_widget_width(area.x, area.width, inset, scale);
    const int down = element::pixel_span(area.y, area.height, scale).length();
    grids.push_back({group, pane_state::grid_size_for(pane_state::grid_device_pixels(across, ratio),
                                                      pane_state::grid_device_pixels(down, ratio), cell.width,
                                                      cell.height)});
  }
  return grids;
}

}  // namespace

std::vector<GroupGrid> window_group_grids(const runtime::PanesState& panes,
                                          const runtime::WorkspaceState& workspace,
                                          const WindowContentView& content, runtime::WindowId id) {
  const auto found = workspace.window_states.find(id);
  if (found == workspace.window_states.end()) return {};
  return group_grids_of(panes, workspace, content, id, found->second);
}

std::vector<std::pair<dock::PaneId, pane_state::GridSize>> pane_grids_in(
    const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
    const WindowContentView& content, runtime::WindowId id, dock::DockTree tree) {
  const auto found = workspace.window_states.find(id);
  if (found == workspace.window_states.end()) return {};
  runtime::WindowState trial = found->second;
  trial.dock = std::move(tree);
  std::vector<std::pair<dock::PaneId, pane_state::GridSize>> grids;
  for (const GroupGrid& laid : group_grids_of(panes, workspace, content, id, trial)) {
    const auto tabs = trial.dock.tabs_of(laid.group);
    // Tabs behind the shown one get the grid too: a group of three panes adds three entries with
    // the same size.
    for (const dock::PaneId pane : tabs->panes) grids.emplace_back(pane, laid.grid);
  }
  return grids;
}

std::optional<pane_state::GridSize> new_pane_grid(const runtime::PanesState& panes,
                                                  const runtime::WorkspaceState& workspace,
                                                  const WindowContentView& content, NewPanePlace place) {
  const std::optional<runtime::WindowId> id = runtime::target_window_id(workspace);
  if (!id) return std::nullopt;
  const auto found = workspace.window_states.find(*id);
  if (found == workspace.window_states.end() || !found->second.dock.focused) return std::nullopt;
  // The window as it will be once the pane is docked.
  runtime::WindowState trial = found->second;
  // Copied out before the dock is edited, so a change of focus made by the edit cannot alter which
  // group is meant.
  const dock::NodeId focused = *trial.dock.focused;
  std::optional<dock::NodeId> group;
  if (std::holds_alternative<AsNewTab>(place)) {
    const auto tabs = trial.dock.tabs_of(focused);
    // The tab count is the index after the last tab: with two tabs the placeholder goes in at
    // index 2. A refused insertion leaves `group` empty, which ends in no grid.
    if (tabs && trial.dock.insert_tab(focused, tabs->panes.size(), kPaneToStart)) group = focused;
  } else {
    group = trial.dock.split_group(focused, std::get<BesideFocused>(place).direction, kPaneToStart);
  }
  if (!group) return std::nullopt;
  for (const GroupGrid& grid : group_grids_of(panes, workspace, content, *id, trial)) {
    if (grid.group == *group) return grid.grid;
  }
  // Reached when the window is minimized or has no usable size, or when the group was not found in
  // the drawn content.
  return std::nullopt;
}

}  // namespace velbrin::panes
