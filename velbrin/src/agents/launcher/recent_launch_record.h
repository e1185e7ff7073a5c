#pragma once

// A started or closing agent session of a catalog project, kept for resume.

#include <optional>
#include <string>

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "pane_table/pane_project.h"

namespace velbrin::agents {

// When the project is still in the catalog as given (same name, folder and target) and the id is
// not empty: the session becomes the project's newest recent launch, under the catalog project's
// identifier, and the agent becomes the project's last one, keyed by that identifier as the
// launcher keys it. `task`: the session's task title, when it has one.
void record_recent_launch(agent_state::AgentsState& agents, const catalog_state::ProjectCatalogState& catalog,
                          const pane_table::PaneProject& project, session::AgentKind agent,
                          const std::string& session_id, std::optional<std::string> task = std::nullopt);

}  // namespace velbrin::agents
