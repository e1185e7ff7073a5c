#pragma once

#include <optional>
#include <vector>

#include "app/app_message.h"
#include "element/probe.h"

namespace velbrin::test_support {

// The message of every button of a probed tree, in tree order; a button without one adds nothing.
inline std::vector<app::AppMessage> button_messages(const element::Probe<app::AppMessage>& probe) {
  std::vector<app::AppMessage> out;
  for (const std::uint32_t i : probe.find_role(element::Role::button))
    if (const auto* handlers = probe.element(i).press_handlers())
      if (std::optional<app::AppMessage> message = handlers->on_press) out.push_back(std::move(*message));
  return out;
}

}  // namespace velbrin::test_support
