/*
 * Maps a key press to a message for the dialog or question that is open. Each handler returns a
 * PickerKey, a flag that the key is taken plus an optional message, and an empty one when nothing
 * here claims the key. The app state is only read; the change itself travels in the returned
 * message.
 */
#include "workspace/overlay_keys.h"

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

// The returned message says both that a dialog is open and how to close it, so overlay_key uses
// this call as its test. One call gives one message: with the chooser and the SSH form both open,
// the first Escape closes the chooser.
std::optional<app::AppMessage> project_dialog_close(const app::App& app) {
  const app::ProjectDialogs& dialogs = app.project_dialogs;
  if (dialogs.add_project_chooser) return app::CloseAddProjectChooser{};
  if (dialogs.project_editor) return app::CloseProjectEditor{};
  if (dialogs.ssh_host_editor) return app::CloseSshHostForm{};
  if (app.session_history_palette) return app::CloseProjectSessions{};
  return std::nullopt;
}

// Once a shutdown is pending this claims no keys, so Enter cannot confirm a second time.
PickerKey close_confirmation_key(const app::App& app, const app::KeyPressed& press) {
  if (!app.close_confirmation_pending || app.pending_shutdown) return {};
  if (is_key(press, app::NamedKey::Enter)) return {true, app::CloseConfirmed{}};
  return closed_by_escape(press, app::CloseCancelled{});
}

PickerKey pane_close_question_key(const app::App& app, const app::KeyPressed& press) {
  if (!app.pane_close_question || app.pending_shutdown) return {};
  if (is_key(press, app::NamedKey::Enter)) return {true, app::PaneCloseAnswered{true}};
  return closed_by_escape(press, app::PaneCloseAnswered{false});
}

// The order of the tests is the priority: with the share dialog and the shortcut help both open,
// Escape cancels the share dialog and the help stays.
PickerKey overlay_key(const app::App& app, const app::KeyPressed& press) {
  if (app.share_dialog) return tab_cycles_fields(press, closed_by_escape(press, app::CancelShareDialog{}));
  if (app.join_dialog) return tab_cycles_fields(press, closed_by_escape(press, app::CloseJoinDialog{}));
  if (std::optional<app::AppMessage> close = project_dialog_close(app))
    return tab_cycles_fields(press, closed_by_escape(press, std::move(*close)));
  if (app.shortcut_help_visible) return closed_by_escape(press, app::ToggleShortcutOverlay{});
  if (app.launcher.shown()) return closed_by_escape(press, app::CloseLauncherOverlay{});
  // The session actions menu is a pop-up, not a dialog: Escape closes it and every other key
  // still does what it does without it.
  if (app.session_palette && app::is_escape_press(press)) return {true, app::CloseSessionPalette{}};
  return {};
}

}  // namespace velbrin::handlers
