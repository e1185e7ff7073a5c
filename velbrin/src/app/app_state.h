#pragma once

// App: the state of the whole GUI application, owned by the event loop and changed only on
// the GUI thread, one message at a time. Each feature keeps its part in its own slice; App is
// every slice at once.

#include "agent_state/state.h"
#include "bridge/state.h"
#include "catalog_state/state.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "native_surface/state.h"
#include "orchestrator_state/state.h"
#include "palette/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/secrets_state.h"
#include "runtime/shortcuts_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"
#include "self_update/state.h"
#include "settings_dialog/state.h"
#include "test_loop/state.h"

namespace velbrin::app {

// The features' slices are bases, so the root and every feature still read `app.<field>`. Bases
// are destroyed last to first: the agents' records go before the native surface's, and those
// before the windows'.
struct App : self_update::SelfUpdateState,
             test_loop::TestLoopState,
             bridge::BridgeState,
             runtime::StatusNoticeState,
             runtime::PanesState,
             runtime::InputClaimsState,
             runtime::LookState,
             catalog_state::ProjectCatalogState,
             schedule_state::ScheduledInputState,
             model_providers::ModelProvidersState,
             live_share::LiveShareState,
             orchestrator_state::OrchestratorState,
             runtime::WorkspaceState,
             native_surface::NativeSurfaceState,
             runtime::ShortcutsState,
             runtime::SecretsState,
             settings_dialog::SettingsDialogState,
             palette::PaletteState,
             agent_state::AgentsState {};

}  // namespace velbrin::app
