#pragma once

// The state slices the settings editor's handlers reach, named once so a new one is added here alone.

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/shortcuts_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"
#include "self_update/state.h"
#include "settings_dialog/state.h"

namespace velbrin::settings_dialog {

struct SettingsSlices {
  // The root hands in its whole state, which holds every slice.
  template <typename Root>
  explicit SettingsSlices(Root& root)
      : settings_dialog(root),
        panes(root),
        workspace(root),
        look(root),
        agents(root),
        self_update(root),
        sharing(root),
        notice(root),
        shortcuts(root),
        catalog(root),
        model_providers(root) {}

  SettingsDialogState& settings_dialog;
  runtime::PanesState& panes;
  runtime::WorkspaceState& workspace;
  runtime::LookState& look;
  agent_state::AgentsState& agents;
  self_update::SelfUpdateState& self_update;
  live_share::LiveShareState& sharing;
  runtime::StatusNoticeState& notice;
  runtime::ShortcutsState& shortcuts;
  catalog_state::ProjectCatalogState& catalog;
  const model_providers::ModelProvidersState& model_providers;
};

}  // namespace velbrin::settings_dialog
