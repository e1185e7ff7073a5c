#include "project_catalog/location_picker/keys.h"

#include "app_runtime/key_presses.h"
#include "project_catalog/location_picker/messages.h"

namespace velbrin::handlers {

PickerKey location_picker_key(const app::ProjectCatalogState& catalog, const app::KeyPressed& press) {
  if (!catalog.location_picker) return {};
  if (const std::optional<bool> forward = app::tab_press_forward(press)) return {true, std::nullopt, forward};
  const app::NamedKey* named = std::get_if<app::NamedKey>(&press.key);
  if (named == nullptr) return {true, std::nullopt};
  if (*named == app::NamedKey::Escape) return {true, app::AppMessage(app::LocationPickerEscape{})};
  const app::LocationPicker& picker = *catalog.location_picker;
  if (picker.target == app::LocationTargetKind::Ssh && !picker.browsing) {
    if (*named == app::NamedKey::Enter) return {true, app::AppMessage(app::ConnectSshDestination{})};
    if (*named == app::NamedKey::ArrowDown) return {true, app::AppMessage(app::MoveSshAliasSelection{true})};
    if (*named == app::NamedKey::ArrowUp) return {true, app::AppMessage(app::MoveSshAliasSelection{false})};
  }
  return {true, std::nullopt};
}

}  // namespace velbrin::handlers
