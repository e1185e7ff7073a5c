#pragma once

// Closing a tab whose terminal runs a program other than its shell (an editor, a build) asks
// first, naming the program; a pane whose shell waits at its prompt closes at once.

#include "app_runtime/task.h"
#include "panes/pane_lifecycle.h"
#include "panes/state.h"
#include "workspace/dock_actions.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Closes the tab, or raises the question when a program runs in its foreground.
void close_tab_or_ask(const app::PanesState& panes, app::WorkspaceState& workspace,
                      actions::PaneLifecycle& lifecycle, const actions::TabAddress& tab);

// The answer: the pane closes wherever it is now, or stays; either way the question is gone.
app::Task answer_pane_close(app::WorkspaceState& workspace, actions::PaneLifecycle& lifecycle, bool close);

}  // namespace velbrin::handlers
