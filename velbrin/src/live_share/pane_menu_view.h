#pragma once

// The Live Share part of a pane's context menu: a status line for the pane's share or joined
// room, then the actions that fit where it stands.

#include <vector>

#include "panes/context_menu_view.h"

namespace velbrin::live_share {

std::vector<panes::MenuItem> live_share_menu_items(const runtime::PanesState& panes, dock::PaneId pane);

// Whether the message is one of those actions, which close the menu they were pressed in.
bool is_share_menu_action(const runtime::AppMessage& message);

}  // namespace velbrin::live_share
