#pragma once

// The state slices the settings editor's handlers reach, named once so a new one is added here alone.

#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/shortcuts_state.h"
#include "app_runtime/status_notice.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "project_catalog/state.h"
#include "self_update/state.h"
#include "settings_dialog/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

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

  app::SettingsDialogState& settings_dialog;
  app::PanesState& panes;
  app::WorkspaceState& workspace;
  app::LookState& look;
  app::AgentsState& agents;
  app::SelfUpdateState& self_update;
  app::LiveShareState& sharing;
  app::StatusNoticeState& notice;
  app::ShortcutsState& shortcuts;
  app::ProjectCatalogState& catalog;
  const app::ModelProvidersState& model_providers;
};

}  // namespace velbrin::handlers
