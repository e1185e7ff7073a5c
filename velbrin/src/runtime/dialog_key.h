#pragma once

// What a key press means to the dialog or overlay that takes it: a message in its place, Tab's
// move to the next field, or nothing (the key is dropped so it never reaches the pane behind).

#include <optional>

#include "runtime/app_message.h"
#include "runtime/runtime_event.h"

namespace velbrin::runtime {

struct PickerKey {
  bool taken = false;
  std::optional<AppMessage> message;  // dispatched in the key's place
  std::optional<bool> tab_forward;    // Tab: the focus moves on (true) or back
};

// Tab, Shift+Tab included, moves between the dialog's fields; every other key is `otherwise`.
PickerKey tab_cycles_fields(const KeyPressed& press, PickerKey otherwise);

}  // namespace velbrin::runtime
