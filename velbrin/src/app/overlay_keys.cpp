#include "app/overlay_keys.h"

#include "agents/launcher/messages.h"
#include "agents/session_history_messages.h"
#include "agents/session_palette_messages.h"
#include "live_share/messages.h"
#include "project_catalog/messages.h"
#include "runtime/key_presses.h"
#include "workspace/dock_messages.h"
#include "workspace/window_messages.h"

namespace velbrin::app {
namespace {

// Escape gives `close`; every other key is held back from the terminal.
runtime::PickerKey closed_by_escape(const runtime::KeyPressed& press, runtime::AppMessage close) {
  if (runtime::is_escape_press(press)) return {true, std::move(close)};
  return {true, std::nullopt};
}

}  // namespace

std::optional<runtime::AppMessage> project_dialog_close(const catalog_state::ProjectCatalogState& catalog,
                                                        const agent_state::AgentsState& agents) {
  const catalog_state::ProjectDialogs& dialogs = catalog.project_dialogs;
  if (dialogs.add_project_chooser) return project_catalog::CloseAddProjectChooser{};
  if (dialogs.project_editor) return project_catalog::CloseProjectEditor{};
  if (dialogs.ssh_host_editor) return project_catalog::CloseSshHostForm{};
  if (agents.session_history_palette) return agents::CloseProjectSessions{};
  return std::nullopt;
}

runtime::PickerKey close_confirmation_key(const runtime::WorkspaceState& workspace,
                                          const runtime::KeyPressed& press) {
  if (!workspace.close_confirmation_pending || workspace.pending_shutdown) return {};
  if (runtime::is_named_key(press.key, runtime::NamedKey::Enter)) return {true, workspace::CloseConfirmed{}};
  return runtime::tab_cycles_fields(press, closed_by_escape(press, workspace::CloseCancelled{}));
}

runtime::PickerKey pane_close_question_key(const runtime::WorkspaceState& workspace,
                                           const runtime::KeyPressed& press) {
  if (!workspace.pane_close_question || workspace.pending_shutdown) return {};
  if (runtime::is_named_key(press.key, runtime::NamedKey::Enter))
    return {true, workspace::PaneCloseAnswered{true}};
  return runtime::tab_cycles_fields(press, closed_by_escape(press, workspace::PaneCloseAnswered{false}));
}

std::optional<runtime::WindowId> window_asking_for_every_key(const runtime::WorkspaceState& workspace) {
  if (workspace.pending_shutdown) return std::nullopt;
  if (workspace.close_confirmation_pending) return workspace.main_window;
  if (workspace.pane_close_question) return workspace.pane_close_question->window;
  return std::nullopt;
}

runtime::PickerKey overlay_key(const live_share::LiveShareState& live_share,
                               const catalog_state::ProjectCatalogState& catalog,
                               const agent_state::AgentsState& agents,
                               const runtime::WorkspaceState& workspace, const runtime::KeyPressed& press) {
  if (live_share.share_dialog)
    return runtime::tab_cycles_fields(press, closed_by_escape(press, live_share::CancelShareDialog{}));
  if (live_share.join_dialog)
    return runtime::tab_cycles_fields(press, closed_by_escape(press, live_share::CloseJoinDialog{}));
  if (std::optional<runtime::AppMessage> close = project_dialog_close(catalog, agents))
    return runtime::tab_cycles_fields(press, closed_by_escape(press, std::move(*close)));
  if (workspace.shortcut_help_visible) return closed_by_escape(press, workspace::ToggleShortcutOverlay{});
  if (agents.launcher.shown()) return closed_by_escape(press, agents::CloseLauncherOverlay{});
  // The session actions menu is a pop-up, not a dialog: Escape closes it and every other key
  // still does what it does without it.
  if (agents.session_palette && runtime::is_escape_press(press)) return {true, agents::CloseSessionPalette{}};
  return {};
}

}  // namespace velbrin::app
