#pragma once

// A status reader's record of a session's current work as the application keeps it.

#include "agent_state/status_records.h"
#include "project_view/session_activity.h"

namespace velbrin::agents {

// Each sub-agent is labelled by its task (else its name), typed by its role (else its name) and
// detailed by what it does now.
agent_state::SessionActivity session_activity_of(project_view::SessionActivity activity);

}  // namespace velbrin::agents
