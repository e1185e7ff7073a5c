#include "model_providers/editor_keys.h"

#include "model_providers/messages.h"

namespace velbrin::model_providers {

runtime::PickerKey provider_editor_key(const ModelProvidersState& model_providers,
                                       const runtime::KeyPressed& press) {
  if (!model_providers.provider_editor) return {};
  if (press.key == runtime::LogicalKey(runtime::NamedKey::Escape))
    return {true, runtime::AppMessage(CloseProviderForm{})};
  return runtime::tab_cycles_fields(press, {true, std::nullopt});
}

}  // namespace velbrin::model_providers
