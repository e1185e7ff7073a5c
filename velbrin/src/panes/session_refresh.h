#pragma once

// The GUI-thread side of session changes made elsewhere: reader threads, exit watchers, bells
// and Live Share engines only set flags and ask for a redraw; the redraw tick turns them into
// the spinner frame, the agent attention states, reaped sessions and fresh session rows.

#include <cstdint>

#include "agent_state/state.h"
#include "model_providers/state.h"
#include "native_surface/overlay_apply.h"
#include "panes/pane_close.h"
#include "panes/session_slices.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// With the session-state reason, an Active surface whose frame worker has stopped is given up too.
// Exited sessions leave the table through `close`.
runtime::Task handle_session_refresh_tick(const SessionSlices& slices, const SessionCloser& close,
                                          std::uint32_t reasons, const native_surface::OverlayOpener& open);

// Rebuilds the derived session data after the session table changed.
void refresh_session_views(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                           const model_providers::ModelProvidersState& model_providers);

// Some main window shows its side panel with the Agent Dock.
bool agent_dock_shown(const runtime::WorkspaceState& workspace);
// Some window that is seen shows the Agent Dock with the card of a session still running, whose
// running time moves each second.
bool running_card_visible(const agent_state::AgentsState& agents, const runtime::WorkspaceState& workspace);

}  // namespace velbrin::panes
