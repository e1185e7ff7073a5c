#pragma once

// Closing a tab whose terminal runs a program other than its shell (an editor, a build), or whose
// agent is working, asks first, naming the program; a pane whose shell waits at its prompt, or
// whose agent waits for its user, closes at once.

#include "agent_state/state.h"
#include "panes/pane_lifecycle.h"
#include "runtime/dock_actions.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

// Closes the tab, or raises the question when a program runs in its foreground or its agent works.
void close_tab_or_ask(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                      runtime::WorkspaceState& workspace, panes::PaneLifecycle& lifecycle,
                      const runtime::TabAddress& tab);

// The answer: the pane closes wherever it is now, or stays; either way the question is gone.
runtime::Task answer_pane_close(runtime::WorkspaceState& workspace, panes::PaneLifecycle& lifecycle,
                                bool close);

}  // namespace velbrin::workspace
