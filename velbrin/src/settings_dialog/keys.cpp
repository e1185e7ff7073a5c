/*
 * Turns a key press into a settings message, paired with a flag that says the press was taken; a
 * taken press may carry no message. The two entry points split on whether an editor exists, so for
 * one state at most one of them answers a press. Neither changes state: the returned message does
 * the work later.
 */
#include "settings_dialog/keys.h"

#include "runtime/key_conversion.h"
#include "settings_dialog/messages.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::settings_dialog {
namespace {

using input::NamedKey;

bool is_named(const input::KeyPress& key, NamedKey named) {
  const auto* held = std::get_if<NamedKey>(&key.key);
  return held && *held == named;
}

bool modifier_only(const input::KeyPress& key) {
  return is_named(key, NamedKey::shift) || is_named(key, NamedKey::control) || is_named(key, NamedKey::alt) ||
         is_named(key, NamedKey::super);
}

runtime::AppMessage captured_key(std::string_view action, const input::KeyPress& key) {
  // Modifiers are not looked at here, so Ctrl+Backspace disables the action just as plain
  // Backspace does and cannot itself become a shortcut.
  if (is_named(key, NamedKey::backspace) || is_named(key, NamedKey::delete_key))
    return DisableShortcut{action};
  if (is_named(key, NamedKey::escape)) return CancelShortcutCapture{};
  return ShortcutCaptured{shortcuts::validate_application_shortcut(key.key, key.modifiers, key.location),
                          action};
}

bool is_settings_chord(const runtime::ShortcutsState& shortcuts, const input::KeyPress& key) {
  return shortcuts::match_shortcut(shortcuts.keybindings, key.key, key.modifiers, key.location) ==
         shortcuts::KeyAction::open_settings;
}

}  // namespace

runtime::PickerKey settings_key(const SettingsDialogState& settings_dialog,
                                const runtime::ShortcutsState& shortcuts, const runtime::KeyPressed& press) {
  if (!settings_dialog.settings_editor) return {};
  const input::KeyPress key = runtime::to_input_key(press);
  // The capture is asked before the editor's own keys: Escape then cancels the capture instead of
  // going to the editor, and the settings chord is captured instead of closing the dialog.
  if (const std::optional<std::string_view> action = settings_dialog.settings_editor->capturing_action) {
    // A modifier alone is still part of the chord being pressed.
    if (modifier_only(key)) return {true, std::nullopt};
    return {true, captured_key(*action, key)};
  }
  if (is_named(key, NamedKey::escape)) return {true, SettingsEscape{}};
  if (is_settings_chord(shortcuts, key)) return {true, CloseSettings{}};
  // The dialog covers the window: no other key reaches the terminal behind it.
  return {true, std::nullopt};
}

runtime::PickerKey settings_opening_key(const SettingsDialogState& settings_dialog,
                                        const runtime::ShortcutsState& shortcuts,
                                        const runtime::KeyPressed& press) {
  // With the editor open the same chord belongs to settings_key, which closes it.
  if (settings_dialog.settings_editor || !is_settings_chord(shortcuts, runtime::to_input_key(press)))
    return {};
  return {true, OpenSettings{}};
}

}  // namespace velbrin::settings_dialog
