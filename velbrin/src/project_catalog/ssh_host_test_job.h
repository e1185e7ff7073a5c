#pragma once

// The SSH host editor's connection test: one non-interactive ssh login to the host as the editor
// describes it, answered with the host's new connection state.

#include <cstdint>
#include <string>

#include "catalog_state/dialog_state.h"
#include "project_catalog/messages.h"
#include "projects/catalog.h"
#include "runtime/app_message.h"

namespace velbrin::project_catalog {

// Blocking, at most about ten seconds.
SshHostTestFinished ssh_host_test_job(projects::CatalogHost host, std::uint64_t generation);

// The mark a finished test leaves on its host: a state byte past the last state is taken as the
// last.
catalog_state::HostConnection tested_host_mark(std::uint8_t state, std::string message);

}  // namespace velbrin::project_catalog
