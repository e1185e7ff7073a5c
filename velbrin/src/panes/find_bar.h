#pragma once

// The floating find bar over a pane whose view state has its find state set: the query input,
// the case and regex switches, the match counter, previous/next and close.

#include "app/app_element.h"
#include "pane_state/pane_records.h"

namespace velbrin::view {

inline constexpr std::string_view kFindInputId = "velbrin-find-input";

// "{current} of {count}" while there are matches (0 when none is current), "No results" for a
// query without matches, else empty.
std::string find_counter_text(const pane_state::FindState& find);

// The bar placed at the top right of the group, below the tab bar.
AppElement find_bar(const app::App& app, dock::PaneId pane, const pane_state::FindState& find);

// How many terminal rows at the top of a pane the bar lies over, wholly or in part.
std::uint32_t rows_under_find_bar(const app::App& app);

}  // namespace velbrin::view
