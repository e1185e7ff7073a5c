#include "app/overlay_keys.h"

#include "agents/launcher/messages.h"
#include "agents/session_history_messages.h"
#include "agents/session_palette_messages.h"
#include "app_runtime/key_presses.h"
#include "live_share/messages.h"
#include "project_catalog/messages.h"
#include "workspace/dock_messages.h"
#include "workspace/window_messages.h"

namespace velbrin::handlers {
namespace {

bool is_key(const app::KeyPressed& press, app::NamedKey named) { return press.key == app::LogicalKey(named); }

// Escape gives `close`; every other key is held back from the terminal.
PickerKey closed_by_escape(const app::KeyPressed& press, app::AppMessage close) {
  if (app::is_escape_press(press)) return {true, std::move(close)};
  return {true, std::nullopt};
}

}  // namespace

std::optional<app::AppMessage> project_dialog_close(const app::ProjectCatalogState& catalog,
                                                    const app::AgentsState& agents) {
  const app::ProjectDialogs& dialogs = catalog.project_dialogs;
  if (dialogs.add_project_chooser) return app::CloseAddProjectChooser{};
  if (dialogs.project_editor) return app::CloseProjectEditor{};
  if (dialogs.ssh_host_editor) return app::CloseSshHostForm{};
  if (agents.session_history_palette) return app::CloseProjectSessions{};
  return std::nullopt;
}

PickerKey close_confirmation_key(const app::WorkspaceState& workspace, const app::KeyPressed& press) {
  if (!workspace.close_confirmation_pending || workspace.pending_shutdown) return {};
  if (is_key(press, app::NamedKey::Enter)) return {true, app::CloseConfirmed{}};
  return closed_by_escape(press, app::CloseCancelled{});
}

PickerKey pane_close_question_key(const app::WorkspaceState& workspace, const app::KeyPressed& press) {
  if (!workspace.pane_close_question || workspace.pending_shutdown) return {};
  if (is_key(press, app::NamedKey::Enter)) return {true, app::PaneCloseAnswered{true}};
  return closed_by_escape(press, app::PaneCloseAnswered{false});
}

PickerKey overlay_key(const app::LiveShareState& live_share, const app::ProjectCatalogState& catalog,
                      const app::AgentsState& agents, const app::WorkspaceState& workspace,
                      const app::KeyPressed& press) {
  if (live_share.share_dialog)
    return tab_cycles_fields(press, closed_by_escape(press, app::CancelShareDialog{}));
  if (live_share.join_dialog)
    return tab_cycles_fields(press, closed_by_escape(press, app::CloseJoinDialog{}));
  if (std::optional<app::AppMessage> close = project_dialog_close(catalog, agents))
    return tab_cycles_fields(press, closed_by_escape(press, std::move(*close)));
  if (workspace.shortcut_help_visible) return closed_by_escape(press, app::ToggleShortcutOverlay{});
  if (agents.launcher.shown()) return closed_by_escape(press, app::CloseLauncherOverlay{});
  // The session actions menu is a pop-up, not a dialog: Escape closes it and every other key
  // still does what it does without it.
  if (agents.session_palette && app::is_escape_press(press)) return {true, app::CloseSessionPalette{}};
  return {};
}

}  // namespace velbrin::handlers
