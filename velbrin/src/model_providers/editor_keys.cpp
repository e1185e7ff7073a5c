#include "model_providers/editor_keys.h"

#include "model_providers/messages.h"

namespace velbrin::handlers {

PickerKey provider_editor_key(const app::ModelProvidersState& model_providers, const app::KeyPressed& press) {
  if (!model_providers.provider_editor) return {};
  if (press.key == app::LogicalKey(app::NamedKey::Escape))
    return {true, app::AppMessage(app::CloseProviderForm{})};
  return tab_cycles_fields(press, {true, std::nullopt});
}

}  // namespace velbrin::handlers
