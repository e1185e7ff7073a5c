#pragma once

// The chrome of one tab group: its tab bar, the active pane (or "(closed)" once its session is
// gone), the focus marks, or the shortcut hints of a group without panes.

#include <memory>

#include "agent_state/state.h"
#include "pane_table/pane_table.h"
#include "runtime/input_claims_state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"
#include "tab_strip/tab_scroll.h"

namespace velbrin::panes {

inline constexpr float kTabBarHeight = 35;
inline constexpr std::size_t kTabTitleLimit = 18;

struct GroupChrome {
  dock::NodeId group;
  bool shows_focus = false;     // the focused group, drawn with its focus marks
  std::size_t group_count = 0;  // tab groups in the window; one group draws no focus frame
  std::shared_ptr<tab_strip::TabStripMetrics> strip;
};

runtime::AppElement pane_chrome_view(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                                     const runtime::LookState& look, const runtime::WorkspaceState& workspace,
                                     const runtime::InputClaimsState& claims, runtime::WindowId id,
                                     const runtime::WindowState& window, const GroupChrome& chrome);

// Where a group's active terminal lies inside the group's rectangle: below the tab bar, inside
// the body's padding (a pane about to start takes this place too).
element::Rect terminal_area_in_group(const runtime::PanesState& panes, element::Rect group);

// Units at the right edge of that terminal which its scroll bar covers: the bar lies over the
// body's padding first. The terminal's grid ends where the bar begins.
float terminal_right_inset(const runtime::PanesState& panes);

// Whether a pane shows its session's status bar below its terminal (the session ended): the
// terminal is then shorter than the grid of its group.
bool shows_session_status_bar(const pane_table::PaneSession& session);

// A pane's tab title: the title its program set, else the session's label.
std::string pane_tab_title(const runtime::PanesState& panes, dock::PaneId pane);

// The strip of every live group of the window; strips of groups that are gone are dropped.
void refresh_tab_strips(const runtime::WindowState& window);
std::shared_ptr<tab_strip::TabStripMetrics> tab_strip_of(const runtime::WindowState& window,
                                                         dock::NodeId group);

}  // namespace velbrin::panes
