#include "app_runtime/dialog_key.h"

#include "app_runtime/key_presses.h"

namespace velbrin::handlers {

PickerKey tab_cycles_fields(const app::KeyPressed& press, PickerKey otherwise) {
  if (const std::optional<bool> forward = app::tab_press_forward(press)) return {true, std::nullopt, forward};
  return otherwise;
}

}  // namespace velbrin::handlers
