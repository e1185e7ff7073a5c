/*
 * Turns a Tab press into a focus move and hands any other key's answer back unchanged.
 */
#include "runtime/dialog_key.h"

#include "runtime/key_presses.h"

namespace velbrin::runtime {

PickerKey tab_cycles_fields(const KeyPressed& press, PickerKey otherwise) {
  // This tests for presence, not the value: Shift+Tab gives a held `false` and is still taken.
  if (const std::optional<bool> forward = tab_press_forward(press)) return {true, std::nullopt, forward};
  return otherwise;
}

}  // namespace velbrin::runtime
