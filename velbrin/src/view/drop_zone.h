#pragma once

// The part of a shown pane that a dragged tab would take if released now: the side a split would
// open on, or the whole pane when the tab would join the group's tabs. The pane surface tints it,
// since the pane's own drawing covers anything the window paints beneath.

#include <optional>

#include "app/app_state.h"
#include "view/relative_rect.h"

namespace velbrin::view {

inline constexpr float kDropZoneAlpha = 0.25f;

std::optional<RelativeRect> pane_drop_zone(const app::App& app, dock::PaneId pane);

}  // namespace velbrin::view
