/*
 * Answers questions about a key press from its logical key, physical position and modifier bits,
 * without any state.
 */
#include "runtime/key_presses.h"

#include <utility>
#include <variant>

namespace velbrin::runtime {

bool is_named_key(const LogicalKey& key, NamedKey named) {
  const NamedKey* found = std::get_if<NamedKey>(&key);
  return found != nullptr && *found == named;
}

bool is_escape_press(const KeyPressed& press) {
  return is_named_key(press.key, NamedKey::Escape) || press.physical == PhysicalKey::Escape;
}

std::optional<bool> tab_press_forward(const KeyPressed& press) {
  if (!is_named_key(press.key, NamedKey::Tab) || (press.modifiers & (kCtrl | kAlt | kLogo)) != 0)
    return std::nullopt;
  // Tab gives true, Shift+Tab false, Ctrl+Tab none. False is still an answer, so callers must test
  // for a value before reading the direction.
  return (press.modifiers & kShift) == 0;
}

LogicalKey normalize_escape_key(LogicalKey key, PhysicalKey physical) {
  return physical == PhysicalKey::Escape ? LogicalKey(NamedKey::Escape) : std::move(key);
}

bool is_escape_key(const RuntimeEvent& event) {
  // Events other than key presses are never Escape.
  const auto* press = std::get_if<KeyPressed>(&event);
  return press != nullptr && is_escape_press(*press);
}

}  // namespace velbrin::runtime
