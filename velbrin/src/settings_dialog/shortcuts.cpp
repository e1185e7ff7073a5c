#include "settings_dialog/shortcuts.h"

#include <string>

#include "base/log.h"
#include "config/config_file.h"
#include "settings_dialog/messages.h"
#include "shortcuts/shortcuts.h"
#include "ui_text/interface_language.h"

namespace velbrin::handlers {
namespace {

using shortcuts::KeyAction;

void persist(std::string_view action, const std::optional<std::string>& entry, const SettingsFiles& files) {
  if (auto written = config::save_shortcut(files.config_toml, action, entry); !written)
    log::info(log::kApp, "shortcut persistence failed: {}", written.error().message);
}

void refresh(app::App& app) {
  if (!app.settings_editor) return;
  app.settings_editor->key_names = shortcuts::keybindings_to_names(app.keybindings);
  app.settings_editor->capturing_action.reset();
  app.settings_editor->shortcut_notice.reset();
}

std::string conflict_label(KeyAction action) {
  return ui_text::fixed_text(shortcuts::key_action_label(action));
}

void notice(app::App& app, std::string text) {
  if (app.settings_editor) app.settings_editor->shortcut_notice = std::move(text);
}

}  // namespace

void begin_shortcut_capture(app::App& app, std::string_view action) {
  if (!app.settings_editor) return;
  app.settings_editor->capturing_action = action;
  app.settings_editor->shortcut_notice.reset();
}

void take_captured_shortcut(app::App& app, app::ShortcutCaptured& message, const SettingsFiles& files) {
  const std::optional<KeyAction> action = shortcuts::key_action_from_name(message.action);
  if (!action) return;
  if (!message.result) return notice(app, std::move(message.result.error()));
  const std::string display = shortcuts::shortcut_display_text(*message.result);
  if (const std::optional<KeyAction> conflict =
          shortcuts::assign_shortcut(app.keybindings, *action, *message.result)) {
    return notice(app, display + " is already assigned to " + conflict_label(*conflict));
  }
  persist(shortcuts::key_action_name(*action), display, files);
  refresh(app);
}

void disable_shortcut(app::App& app, std::string_view name, const SettingsFiles& files) {
  const std::optional<KeyAction> action = shortcuts::key_action_from_name(name);
  if (!action) return;
  shortcuts::assign_shortcut(app.keybindings, *action, std::nullopt);
  persist(shortcuts::key_action_name(*action), std::string(), files);
  refresh(app);
}

void reset_shortcut(app::App& app, std::string_view name, const SettingsFiles& files) {
  const std::optional<KeyAction> action = shortcuts::key_action_from_name(name);
  if (!action) return;
  if (const std::optional<KeyAction> conflict =
          shortcuts::reset_shortcut_to_default(app.keybindings, *action)) {
    return notice(app, "Default shortcut conflicts with " + conflict_label(*conflict));
  }
  persist(shortcuts::key_action_name(*action), std::nullopt, files);
  refresh(app);
}

void cancel_shortcut_capture(app::App& app) {
  if (!app.settings_editor) return;
  app.settings_editor->capturing_action.reset();
  app.settings_editor->shortcut_notice.reset();
}

}  // namespace velbrin::handlers
