#pragma once

// The setup form's background job: a load reads the project catalog (and, when the form adds
// projects, the Orchestrator's settings and links); a save creates and registers a new
// Orchestrator or links catalog projects to one, under the Manager storage's lock files. Runs on
// the blocking pool with an owned request and never touches the application.

#include "orchestrator_setup/setup_records.h"

namespace velbrin::orchestrator {

orchestrator_setup::SetupResult setup_job(const orchestrator_setup::SetupRequest& request);

}  // namespace velbrin::orchestrator
