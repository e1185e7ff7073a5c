/*
 * Decides which dialogs a window shows and builds the element for each. open_dialog_layers lists
 * the open layers from bottom to top out of the App's state, and dialog_layer_view turns one of
 * them into its view. The two check the state separately, so a layer whose state is missing when
 * it is drawn becomes empty space. A pending shutdown hides every layer except the shortcuts and
 * the closing overlay.
 */
#include "app/dialog_layers.h"

#include "agents/codex/memory_transfer_view.h"
#include "agents/launcher/launch_options_view.h"
#include "agents/launcher/menu_view.h"
#include "agents/session_history_dialog.h"
#include "agents/session_menu_view.h"
#include "bridge/dialog_view.h"
#include "bridge/messages.h"
#include "live_share/join_dialog_view.h"
#include "live_share/messages.h"
#include "live_share/share_dialog_view.h"
#include "model_providers/editor_view.h"
#include "palette/palette_view.h"
#include "panes/open_confirmation_view.h"
#include "project_catalog/add_project_chooser_view.h"
#include "project_catalog/location_picker/dialog_view.h"
#include "project_catalog/location_picker/messages.h"
#include "project_catalog/project_editor_view.h"
#include "project_catalog/ssh_host_editor_view.h"
#include "scheduled_input/scheduled_editor_view.h"
#include "scheduled_input/scheduled_panel_view.h"
#include "settings_dialog/dialog_view.h"
#include "test_loop/test_agent_dialog_view.h"

namespace velbrin::app {

// Gives nothing when the launcher has no rows, is not shown, or sessions are closing. These are
// the conditions under which open_dialog_layers leaves out LauncherMenu, so the two must change
// together.
std::optional<runtime::AppElement> launcher_menu_layer(const agent_state::AgentsState& agents,
                                                       const runtime::WorkspaceState& workspace,
                                                       const runtime::LookState& look,
                                                       runtime::WindowId window) {
  if (!agents.launcher.rows || !agents.launcher.visible || workspace.pending_shutdown) return std::nullopt;
  // The entries are ready-made messages, which keeps the launcher view free of the features they
  // open. The WSL and SSH entries send the same message type and differ only in its number.
  const agents::LauncherEntries entries{
      .local_folder = project_catalog::OpenLocalLocationPicker{},
      .wsl_folder = project_catalog::OpenLocationPicker{1},
      .ssh_host = project_catalog::OpenLocationPicker{2},
      .join_live_session = live_share::OpenJoinDialog{},
      .agent_bridge = bridge::OpenAgentBridgeDialog{},
  };
  // The dereference of visible relies on the check at the top of the function.
  return agents::launcher_menu_view(agents.launcher, *agents.launcher.visible,
                                    agents::launcher_menu_anchor_x(workspace, window),
                                    agents::CloseLauncherOverlay{}, entries, look.theme);
}

// The order of the add calls is the stacking order, and it follows the order of DialogLayer;
// moving a line changes which dialog covers which. For example, with the command palette open in
// window 3 and the provider editor open, window 3 gets CommandPalette, then ProviderEditor above
// it, while window 4 gets ProviderEditor alone.
std::vector<DialogLayer> open_dialog_layers(const app::App& app, runtime::WindowId window) {
  const bool closing = app.pending_shutdown.has_value();
  std::vector<DialogLayer> layers;
  // The condition is computed before the call, so the presence test must stand left of any access
  // to the dialog's window: the short circuit is what prevents dereferencing an absent dialog.
  const auto add = [&](bool open, DialogLayer layer) {
    if (open) layers.push_back(layer);
  };
  add(!closing && app.project_dialogs.ssh_host_editor.has_value(), DialogLayer::SshHostEditor);
  add(!closing && app.project_dialogs.add_project_chooser.has_value(), DialogLayer::AddProjectChooser);
  add(!closing && app.project_dialogs.project_editor.has_value(), DialogLayer::ProjectEditor);
  add(!closing && app.session_history_palette.has_value(), DialogLayer::SessionHistory);
  // Needs both the dialog and its request editor; with only one of them the layer is left out.
  add(!closing && app.test_agent_dialog && app.test_request_editor, DialogLayer::TestAgent);
  add(!closing && app.pending_open_file && app.pending_open_file->window == window,
      DialogLayer::OpenFileConfirmation);
  add(!closing && app.share_dialog && app.share_dialog->window == window, DialogLayer::ShareDialog);
  add(!closing && app.join_dialog && app.join_dialog->window == window, DialogLayer::JoinDialog);
  // The bridge dialog's state can exist while it is hidden, hence the separate visibility flag
  // besides the usual window test.
  add(!closing && app.agent_bridge_visible && app.agent_bridge_dialog &&
          app.agent_bridge_dialog->window == window,
      DialogLayer::AgentBridge);
  add(!closing && app.launch_options && app.launch_options->window == window, DialogLayer::LaunchOptions);
  add(!closing && app.launcher.rows && app.launcher.visible, DialogLayer::LauncherMenu);
  add(!closing && app.session_palette && app.session_palette->window == window, DialogLayer::SessionMenu);
  add(!closing && app.scheduled_input_editor && app.scheduled_input_editor->window == window,
      DialogLayer::ScheduledInputEditor);
  add(!closing && app.memory_transfer && app.memory_transfer->window == window, DialogLayer::MemoryTransfer);
  add(!closing && app.palette && app.palette->window == window, DialogLayer::CommandPalette);
  add(!closing && app.scheduled_panel_window == window, DialogLayer::ScheduledTasksPanel);
  add(!closing && app.location_picker.has_value(), DialogLayer::LocationPicker);
  // The one layer tested without regard to closing, so the shortcuts can still be read during a
  // shutdown.
  add(app.shortcut_help_visible, DialogLayer::KeyboardShortcuts);
  add(!closing && app.settings_editor && app.settings_editor->window == window, DialogLayer::SettingsEditor);
  add(!closing && app.provider_editor.has_value(), DialogLayer::ProviderEditor);
  // Added last so that it lies on top. With a shutdown pending and the shortcuts shown, the list
  // is exactly KeyboardShortcuts, ClosingSessions.
  add(closing, DialogLayer::ClosingSessions);
  return layers;
}

// Each view that returns an optional may decline to draw. Control then falls through the remaining
// tests, none of which matches another layer, down to the empty element at the end. The content is
// moved out explicitly because returning a dereferenced optional would otherwise copy the element.
runtime::AppElement dialog_layer_view(const app::App& app, runtime::WindowId window, DialogLayer layer) {
  if (layer == DialogLayer::SessionHistory)
    if (std::optional<runtime::AppElement> history = agents::session_history_dialog_view(app, app, app, app))
      return std::move(*history);
  if (layer == DialogLayer::TestAgent)
    if (std::optional<runtime::AppElement> dialog = test_loop::test_agent_dialog_view(app, app, app))
      return std::move(*dialog);
  if (layer == DialogLayer::SessionMenu)
    if (std::optional<runtime::AppElement> menu = agents::session_menu_view(app, app, app, window))
      return std::move(*menu);
  if (layer == DialogLayer::MemoryTransfer)
    if (std::optional<runtime::AppElement> checklist =
            agents::memory_transfer_dialog_view(app, app, app, window))
      return std::move(*checklist);
  // Layers whose view takes the dialog itself test its presence again here, since the function can
  // be called with any layer, not just one that open_dialog_layers has listed.
  if (layer == DialogLayer::OpenFileConfirmation && app.pending_open_file)
    return panes::open_confirmation_view(*app.pending_open_file, app.theme);
  if (layer == DialogLayer::ShareDialog && app.share_dialog)
    return live_share::live_share_share_dialog(*app.share_dialog, app.theme);
  // The current time is read at each build and passed in, so the dialog's view does not consult
  // the clock for it.
  if (layer == DialogLayer::JoinDialog && app.join_dialog)
    return live_share::live_share_join_dialog(*app.join_dialog, app.theme, ui_text::current_file_time());
  if (layer == DialogLayer::AgentBridge && app.agent_bridge_dialog)
    return bridge::agent_bridge_dialog(*app.agent_bridge_dialog, app.theme);
  if (layer == DialogLayer::LaunchOptions)
    if (std::optional<runtime::AppElement> options = agents::launch_options_layer(app, app, app, window))
      return std::move(*options);
  // The same function that checks the launcher's conditions builds the menu, so a pending shutdown
  // gives an empty layer here too.
  if (layer == DialogLayer::LauncherMenu)
    if (std::optional<runtime::AppElement> menu = launcher_menu_layer(app, app, app, window))
      return std::move(*menu);
  if (layer == DialogLayer::CommandPalette)
    if (std::optional<runtime::AppElement> shown = palette::palette_view(app, app, app, app, window))
      return std::move(*shown);
  if (layer == DialogLayer::ScheduledInputEditor)
    if (std::optional<runtime::AppElement> editor =
            scheduled_input::scheduled_editor_view(app, app, app, app, window))
      return std::move(*editor);
  if (layer == DialogLayer::ScheduledTasksPanel)
    if (std::optional<runtime::AppElement> panel =
            scheduled_input::scheduled_panel_view(app, app, app, app, app, app, window))
      return std::move(*panel);
  if (layer == DialogLayer::SettingsEditor)
    if (std::optional<runtime::AppElement> settings =
            settings_dialog::settings_dialog_view(app, app, app, app, window))
      return std::move(*settings);
  if (layer == DialogLayer::SshHostEditor)
    if (std::optional<runtime::AppElement> editor = project_catalog::ssh_host_editor_view(app, app))
      return std::move(*editor);
  if (layer == DialogLayer::AddProjectChooser)
    if (std::optional<runtime::AppElement> chooser = project_catalog::add_project_chooser_view(app, app))
      return std::move(*chooser);
  if (layer == DialogLayer::ProjectEditor)
    if (std::optional<runtime::AppElement> editor = project_catalog::project_editor_view(app, app))
      return std::move(*editor);
  if (layer == DialogLayer::ProviderEditor)
    if (std::optional<runtime::AppElement> editor = model_providers::provider_editor_dialog_view(app, app))
      return std::move(*editor);
  if (layer == DialogLayer::LocationPicker)
    if (std::optional<runtime::AppElement> picker = project_catalog::location_picker_dialog_view(app, app))
      return std::move(*picker);
  // Reached for KeyboardShortcuts and ClosingSessions, which have no branch above, and for any
  // layer whose view had nothing to show. It fills the window in both directions but draws
  // nothing.
  return runtime::ui::space(element::Length::fill(), element::Length::fill());
}

}  // namespace velbrin::app
