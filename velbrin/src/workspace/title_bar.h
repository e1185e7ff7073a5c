#pragma once

// The window's own caption strip: window controls, the drag area with the program's name and
// the focused pane's folder, the centred search field, and the button that brings a collapsed
// side panel back.

#include "agent_state/state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

inline constexpr float kTitleBarHeight = 28;
inline constexpr std::size_t kTitleFolderLimit = 48;

// `search_pressed` is what the search field sends; the application names it.
runtime::AppElement title_bar_view(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                                   const runtime::LookState& look, const runtime::WorkspaceState& workspace,
                                   runtime::WindowId id, const runtime::WindowState& window,
                                   runtime::AppMessage search_pressed);

// The last component of the folder, shortened for the caption; empty for an empty path.
std::string title_folder_name(std::string_view folder);

}  // namespace velbrin::workspace
