#include "palette/palette_keys.h"

#include "app_runtime/key_conversion.h"
#include "app_runtime/key_presses.h"
#include "palette/messages.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::handlers {

bool is_palette_chord(const app::ShortcutsState& shortcuts, const app::KeyPressed& press) {
  const input::KeyPress key = app::to_input_key(press);
  return shortcuts::match_shortcut(shortcuts.keybindings, key.key, key.modifiers, key.location) ==
         shortcuts::KeyAction::command_palette;
}

PickerKey palette_key(const app::PaletteState& palette, const app::ShortcutsState& shortcuts,
                      const app::WorkspaceState& workspace, const app::KeyPressed& press) {
  // Closed, the palette's chord is left to the dialogs above the panes: one that holds the keys
  // would otherwise get a palette opened behind it.
  if (palette.palette && is_palette_chord(shortcuts, press))
    return {true, app::AppMessage(app::TogglePalette{})};
  // A palette shown in another window leaves this one's keys alone.
  if (!palette.palette || palette.palette->window != app::target_window_id(workspace)) return {};
  if (app::is_escape_press(press)) return {true, app::AppMessage(app::ClosePalette{})};
  const app::NamedKey* named = std::get_if<app::NamedKey>(&press.key);
  if (!named) return {true, std::nullopt};
  switch (*named) {
    case app::NamedKey::ArrowDown:
      return {true, app::AppMessage(app::MovePaletteSelection{true})};
    case app::NamedKey::ArrowUp:
      return {true, app::AppMessage(app::MovePaletteSelection{false})};
    case app::NamedKey::Enter:
      if (press.modifiers & app::kAlt) return {true, app::AppMessage(app::RunPaletteSelectionAlternate{})};
      // Enter in the search field has run the selection through the field's own submit.
      if (press.from_field) return {true, std::nullopt};
      return {true, app::AppMessage(app::RunPaletteSelection{})};
    default:
      return {true, std::nullopt};
  }
}

PickerKey palette_opening_key(const app::ShortcutsState& shortcuts, const app::KeyPressed& press) {
  if (!is_palette_chord(shortcuts, press)) return {};
  return {true, app::AppMessage(app::TogglePalette{})};
}

}  // namespace velbrin::handlers
