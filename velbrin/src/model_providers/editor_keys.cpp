#include "model_providers/editor_keys.h"

#include "model_providers/messages.h"

namespace velbrin::handlers {

PickerKey provider_editor_key(const app::App& app, const app::KeyPressed& press) {
  if (!app.provider_editor) return {};
  if (press.key == app::LogicalKey(app::NamedKey::Escape))
    return {true, app::AppMessage(app::CloseProviderForm{})};
  return tab_cycles_fields(press, {true, std::nullopt});
}

}  // namespace velbrin::handlers
