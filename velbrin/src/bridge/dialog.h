#pragma once

// The Agent Bridge dialog: opening it, its form's messages, and the route self-test it runs.
// The Host and Client actions are in bridge/host.h and bridge/client.h.

#include "bridge/messages.h"
#include "bridge/slices.h"
#include "bridge/state.h"
#include "clipboard/clipboard.h"
#include "panes/pane_grids.h"
#include "runtime/dialog_key.h"
#include "runtime/task.h"

namespace velbrin::bridge {

// Creates the form for the target window on the first opening, closing the pane menus, the
// session history, the prompt and the share and join dialogs; afterwards only shows it again.
void open_agent_bridge_dialog(const BridgeSlices& slices);
runtime::Task update_agent_bridge_dialog(const BridgeSlices& slices, AgentBridgeMessage message,
                                         clipboard::Clipboard* clipboard,
                                         const panes::WindowContentView& content);
// A key the window passes on while the dialog shows: Escape hides it, Tab moves between its
// fields, and no other key reaches the pane behind it.
runtime::PickerKey agent_bridge_dialog_key(const BridgeState& bridge, const runtime::KeyPressed& press);
// The self-test's outcome, applied only for the run the dialog waits for.
void finish_bridge_self_test(BridgeState& bridge, AgentBridgeSelfTestDone done);

}  // namespace velbrin::bridge
