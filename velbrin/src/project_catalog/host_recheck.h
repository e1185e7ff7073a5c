#pragma once

// The hosts list tests its marked hosts again on its own whenever the Projects view comes into
// view: a mark says what a test found then, and a "Connected" from before the host's key changed
// must not stand for the host as it is now. A host never tested is not reached unasked.

#include "catalog_state/state.h"
#include "project_catalog/messages.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::project_catalog {

// Tests again every host whose mark a finished test left, one test a host at a time; its row
// keeps that mark until the answer. Nothing while the SSH host editor is open: its own test
// speaks for its host.
runtime::Task recheck_marked_hosts(catalog_state::ProjectCatalogState& catalog);

// Takes the answer as the host's mark when the host is still saved as it was tested, no editor is
// open and no editor's test is under way.
void finish_host_recheck(catalog_state::ProjectCatalogState& catalog, runtime::WorkspaceState& workspace,
                         SshHostRechecked rechecked);

}  // namespace velbrin::project_catalog
