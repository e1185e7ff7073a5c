#include "palette/palette_keys.h"

#include "palette/messages.h"
#include "runtime/key_conversion.h"
#include "runtime/key_presses.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::palette {

bool is_palette_chord(const runtime::ShortcutsState& shortcuts, const runtime::KeyPressed& press) {
  const input::KeyPress key = runtime::to_input_key(press);
  return shortcuts::match_shortcut(shortcuts.keybindings, key.key, key.modifiers, key.location) ==
         shortcuts::KeyAction::command_palette;
}

runtime::PickerKey palette_key(const PaletteState& palette, const runtime::ShortcutsState& shortcuts,
                               const runtime::WorkspaceState& workspace, const runtime::KeyPressed& press) {
  // Closed, the palette's chord is left to the dialogs above the panes: one that holds the keys
  // would otherwise get a palette opened behind it.
  if (palette.palette && is_palette_chord(shortcuts, press))
    return {true, runtime::AppMessage(TogglePalette{})};
  // A palette shown in another window leaves this one's keys alone.
  if (!palette.palette || palette.palette->window != runtime::target_window_id(workspace)) return {};
  if (runtime::is_escape_press(press)) return {true, runtime::AppMessage(ClosePalette{})};
  const runtime::NamedKey* named = std::get_if<runtime::NamedKey>(&press.key);
  if (!named) return {true, std::nullopt};
  switch (*named) {
    case runtime::NamedKey::ArrowDown:
      return {true, runtime::AppMessage(MovePaletteSelection{true})};
    case runtime::NamedKey::ArrowUp:
      return {true, runtime::AppMessage(MovePaletteSelection{false})};
    case runtime::NamedKey::Enter:
      if (press.modifiers & runtime::kAlt) return {true, runtime::AppMessage(RunPaletteSelectionAlternate{})};
      // Enter in the search field has run the selection through the field's own submit.
      if (press.from_field) return {true, std::nullopt};
      return {true, runtime::AppMessage(RunPaletteSelection{})};
    default:
      return {true, std::nullopt};
  }
}

runtime::PickerKey palette_opening_key(const runtime::ShortcutsState& shortcuts,
                                       const runtime::KeyPressed& press) {
  if (!is_palette_chord(shortcuts, press)) return {};
  return {true, runtime::AppMessage(TogglePalette{})};
}

}  // namespace velbrin::palette
