/*
 * Maps a key press to what the open picker does with it. Without a picker the result is empty;
 * otherwise its first member is true, joined by a Tab direction, a message, or neither for a key
 * that is swallowed. Tab is tested first, then Escape, which works on every step.
 */
#include "project_catalog/location_picker/keys.h"

#include "project_catalog/location_picker/messages.h"
#include "runtime/key_presses.h"

namespace velbrin::project_catalog {

runtime::PickerKey location_picker_key(const catalog_state::ProjectCatalogState& catalog,
                                       const runtime::KeyPressed& press) {
  if (!catalog.location_picker) return {};
  if (const std::optional<bool> forward = runtime::tab_press_forward(press))
    return {true, std::nullopt, forward};
  const runtime::NamedKey* named = std::get_if<runtime::NamedKey>(&press.key);
  // A key that is no NamedKey, such as a typed character, is taken without a message.
  if (named == nullptr) return {true, std::nullopt};
  if (*named == runtime::NamedKey::Escape) return {true, runtime::AppMessage(LocationPickerEscape{})};
  const catalog_state::LocationPicker& picker = *catalog.location_picker;
  // Once browsing starts, Enter and the arrows lose these meanings and fall through to the silent
  // result.
  if (picker.target == catalog_state::LocationTargetKind::Ssh && !picker.browsing) {
    if (*named == runtime::NamedKey::Enter) return {true, runtime::AppMessage(ConnectSshDestination{})};
    if (*named == runtime::NamedKey::ArrowDown)
      return {true, runtime::AppMessage(MoveSshAliasSelection{true})};
    if (*named == runtime::NamedKey::ArrowUp)
      return {true, runtime::AppMessage(MoveSshAliasSelection{false})};
  }
  return {true, std::nullopt};
}

}  // namespace velbrin::project_catalog
