#pragma once

// The floating find bar over a pane whose view state has its find state set: the query input,
// the case and regex switches, the match counter, previous/next and close.

#include "pane_state/find_reveal.h"
#include "pane_state/pane_records.h"
#include "pane_table/pane_table.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/view_element.h"

namespace velbrin::panes {

inline constexpr std::string_view kFindInputId = "velbrin-find-input";

// "{current} of {count}" while there are matches (0 when none is current), "No results" for a
// query without matches, else empty.
std::string find_counter_text(const pane_state::FindState& find);

// The bar at the right of the group: at the top below the tab bar, or at the bottom.
runtime::AppElement find_bar(const runtime::LookState& look, dock::PaneId pane,
                             const pane_state::FindState& find, pane_state::FindBarEdge edge);

// The bar of the pane when its find bar is open, at the edge where it hides no current match.
std::optional<runtime::AppElement> open_find_bar_layer(const runtime::PanesState& panes,
                                                       const runtime::LookState& look, dock::PaneId pane,
                                                       const pane_table::PaneSession* session);

// The terminal cells the bar lies over, wholly or in part, at either edge: the right end of a
// grid runs up to the group's scroll bar.
pane_state::FindBarCover find_bar_cover(const runtime::PanesState& panes);

}  // namespace velbrin::panes
