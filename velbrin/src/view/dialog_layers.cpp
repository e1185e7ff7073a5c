/*
 * Works out from the app state which dialogs a window has open, as a list in a fixed order that is
 * empty when there are none.
 */
#include "view/dialog_layers.h"

namespace velbrin::view {

std::vector<DialogLayer> open_dialog_layers(const app::App& app, app::WindowId window) {
  const bool closing = app.pending_shutdown.has_value();
  std::vector<DialogLayer> layers;
  const auto add = [&](bool open, DialogLayer layer) {
    if (open) layers.push_back(layer);
  };
  add(!closing && app.session_history_palette.has_value(), DialogLayer::SessionHistory);
  add(!closing && app.share_dialog.has_value(), DialogLayer::ShareDialog);
  add(!closing && app.join_dialog.has_value(), DialogLayer::JoinDialog);
  add(!closing && app.agent_bridge_panel.has_value(), DialogLayer::AgentBridge);
  // Tied to the window that owns the editor, so the lists of other windows leave it out.
  add(!closing && app.scheduled_input_editor && app.scheduled_input_editor->window == window,
      DialogLayer::ScheduledInputEditor);
  add(!closing && app.prompt_dialog == window, DialogLayer::PromptDialog);
  add(!closing && app.location_picker.has_value(), DialogLayer::LocationPicker);
  // Not held back by a shutdown: with one pending and the help visible, the list is
  // KeyboardShortcuts, then ClosingSessions.
  add(app.shortcut_help_visible, DialogLayer::KeyboardShortcuts);
  add(closing, DialogLayer::ClosingSessions);
  return layers;
}

AppElement dialog_layer_view(const app::App&, app::WindowId, DialogLayer) {
  return ui::space(Length::fill(), Length::fill());
}

}  // namespace velbrin::view
