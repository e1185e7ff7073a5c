#pragma once

// A pane's session leaving the table: the scheduled inputs are saved first (they name panes),
// and every per-pane record the application keeps about the pane goes with it, so the slot's
// next pane starts clean. An agent session of a catalog project is kept as a recent launch.

#include <functional>
#include <optional>

#include "app/app_state.h"

namespace velbrin::app {

// The removed session; none for a free slot or an index past the table.
std::optional<pane_table::PaneSession> save_session_on_close(app::App& app, dock::PaneId pane);

// The same bound to `app`, for the features that close sessions without seeing the whole App.
std::function<std::optional<pane_table::PaneSession>(dock::PaneId)> session_closer(app::App& app);

}  // namespace velbrin::app
