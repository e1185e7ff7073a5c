/*
 * Turns a window's drop preview into the part of a pane it would cover, as fractions of that pane.
 */
#include "view/drop_zone.h"

namespace velbrin::view {
namespace {

RelativeRect zone_of(const dock::DropTarget& target) {
  const auto* split = std::get_if<dock::DropSplit>(&target);
  // A target that is no split covers the whole pane, the default 0, 0, 1, 1.
  if (!split) return {};
  switch (split->direction) {
    case dock::SplitDirection::Left:
      return {0, 0, 0.5f, 1};
    case dock::SplitDirection::Right:
      return {0.5f, 0, 0.5f, 1};
    case dock::SplitDirection::Up:
      return {0, 0, 1, 0.5f};
    case dock::SplitDirection::Down:
      return {0, 0.5f, 1, 0.5f};
  }
  return {};
}

}  // namespace

std::optional<RelativeRect> pane_drop_zone(const app::App& app, dock::PaneId pane) {
  for (const auto& [id, window] : app.window_states) {
    if (!window.drop_preview || !window.dock.holds_group(window.drop_preview->group)) continue;
    // holds_group passed above, so the group's tabs are read without a further test; only its
    // active pane can match.
    const auto tabs = window.dock.tabs_of(window.drop_preview->group);
    if (tabs->active < tabs->panes.size() && tabs->panes[tabs->active] == pane)
      return zone_of(window.drop_preview->target);
  }
  return std::nullopt;
}

}  // namespace velbrin::view
