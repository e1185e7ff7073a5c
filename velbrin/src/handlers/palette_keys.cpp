/*
 * Maps a key press to the palette message that takes its place. The configured shortcut is tested
 * first and works whether the palette is open or closed; the fixed keys count only while
 * app.palette is set, so a closed palette leaves Escape, Enter and the arrows to others.
 */
#include "handlers/palette_keys.h"

#include "app/key_conversion.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::handlers {

std::optional<app::AppMessage> palette_key(const app::App& app, const app::KeyPressed& press) {
  const input::KeyPress key = app::to_input_key(press);
  if (shortcuts::match_shortcut(app.keybindings, key.key, key.modifiers, key.location) ==
      shortcuts::KeyAction::command_palette)
    return app::AppMessage(app::TogglePalette{});
  const app::NamedKey* named = std::get_if<app::NamedKey>(&press.key);
  if (!app.palette || !named) return std::nullopt;
  switch (*named) {
    case app::NamedKey::Escape:
      return app::AppMessage(app::ClosePalette{});
    case app::NamedKey::ArrowDown:
      return app::AppMessage(app::MovePaletteSelection{true});
    case app::NamedKey::ArrowUp:
      return app::AppMessage(app::MovePaletteSelection{false});
    case app::NamedKey::Enter:
      // The modifiers are tested as bits, so Alt with Shift also picks the alternate action.
      if (press.modifiers & app::kAlt) return app::AppMessage(app::RunPaletteSelectionAlternate{});
      return app::AppMessage(app::RunPaletteSelection{});
    default:
      return std::nullopt;
  }
}

}  // namespace velbrin::handlers
