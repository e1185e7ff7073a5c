/*
 * Changes key bindings from the settings page. A change is tried on the live bindings first; if
 * another action already has the keys, a notice is shown and nothing is saved. Otherwise the
 * result is written to config.toml and the editor's key names are rebuilt, which also ends the
 * capture. Messages name actions by text, and unknown names are ignored.
 */
#include "settings_dialog/shortcuts.h"

#include <string>

#include "base/log.h"
#include "config/config_file.h"
#include "settings_dialog/messages.h"
#include "shortcuts/shortcuts.h"
#include "ui_text/interface_language.h"

namespace velbrin::settings_dialog {
namespace {

using shortcuts::KeyAction;

// A failed write is only logged. The live binding has already changed by then and is not rolled
// back.
void persist(std::string_view action, const std::optional<std::string>& entry, const SettingsFiles& files) {
  if (auto written = config::save_shortcut(files.config_toml, action, entry); !written)
    log::info(log::kApp, "shortcut persistence failed: {}", written.error().message);
}

// Rebuilds the names from the live bindings, so it must run after they change.
void refresh(SettingsDialogState& settings_dialog, const runtime::ShortcutsState& shortcuts) {
  if (!settings_dialog.settings_editor) return;
  settings_dialog.settings_editor->key_names = shortcuts::keybindings_to_names(shortcuts.keybindings);
  settings_dialog.settings_editor->capturing_action.reset();
  settings_dialog.settings_editor->shortcut_notice.reset();
}

std::string conflict_label(KeyAction action) {
  return ui_text::fixed_text(shortcuts::key_action_label(action));
}

// Leaves `capturing_action` alone, so after a refused shortcut the capture goes on and the user
// can press other keys.
void notice(SettingsDialogState& settings_dialog, std::string text) {
  if (settings_dialog.settings_editor) settings_dialog.settings_editor->shortcut_notice = std::move(text);
}

}  // namespace

void begin_shortcut_capture(SettingsDialogState& settings_dialog, std::string_view action) {
  if (!settings_dialog.settings_editor) return;
  settings_dialog.settings_editor->capturing_action = action;
  // Clears a notice left from an earlier attempt, which would otherwise seem to belong to this
  // action.
  settings_dialog.settings_editor->shortcut_notice.reset();
}

void take_captured_shortcut(SettingsDialogState& settings_dialog, runtime::ShortcutsState& shortcuts,
                            ShortcutCaptured& message, const SettingsFiles& files) {
  const std::optional<KeyAction> action = shortcuts::key_action_from_name(message.action);
  if (!action) return;
  // A failed capture brings its own text, shown as the notice.
  if (!message.result) return notice(settings_dialog, std::move(message.result.error()));
  const std::string display = shortcuts::shortcut_display_text(*message.result);
  // A returned action is the one that already holds the keys. Leaving here skips both the save and
  // the refresh.
  if (const std::optional<KeyAction> conflict =
          shortcuts::assign_shortcut(shortcuts.keybindings, *action, *message.result)) {
    return notice(settings_dialog, display + " is already assigned to " + conflict_label(*conflict));
  }
  persist(shortcuts::key_action_name(*action), display, files);
  refresh(settings_dialog, shortcuts);
}

void disable_shortcut(SettingsDialogState& settings_dialog, runtime::ShortcutsState& shortcuts,
                      std::string_view name, const SettingsFiles& files) {
  const std::optional<KeyAction> action = shortcuts::key_action_from_name(name);
  if (!action) return;
  // Assigning nullopt leaves the action without keys, so no conflict is looked for.
  shortcuts::assign_shortcut(shortcuts.keybindings, *action, std::nullopt);
  persist(shortcuts::key_action_name(*action), std::string(), files);
  refresh(settings_dialog, shortcuts);
}

void reset_shortcut(SettingsDialogState& settings_dialog, runtime::ShortcutsState& shortcuts,
                    std::string_view name, const SettingsFiles& files) {
  const std::optional<KeyAction> action = shortcuts::key_action_from_name(name);
  if (!action) return;
  // The default keys may since have been given to another action; then the reset is refused and
  // the file keeps its entry.
  if (const std::optional<KeyAction> conflict =
          shortcuts::reset_shortcut_to_default(shortcuts.keybindings, *action)) {
    return notice(settings_dialog, "Default shortcut conflicts with " + conflict_label(*conflict));
  }
  // Passes no entry at all, where a captured shortcut passes its display text.
  persist(shortcuts::key_action_name(*action), std::nullopt, files);
  refresh(settings_dialog, shortcuts);
}

// Ends the capture without touching the bindings or the file.
void cancel_shortcut_capture(SettingsDialogState& settings_dialog) {
  if (!settings_dialog.settings_editor) return;
  settings_dialog.settings_editor->capturing_action.reset();
  settings_dialog.settings_editor->shortcut_notice.reset();
}

}  // namespace velbrin::settings_dialog
