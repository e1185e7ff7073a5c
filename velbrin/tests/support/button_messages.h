#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "element/probe.h"
#include "runtime/app_message.h"

namespace velbrin::test_support {

// The colour the label of the button showing `text` is painted in: the label's own, else the
// button's text colour; none without such a button.
inline std::optional<element::Color> button_label_colour(const element::Probe<runtime::AppMessage>& probe,
                                                         std::string_view text) {
  const element::FlatTree& tree = probe.tree();
  for (std::uint32_t found : probe.find_text(text)) {
    for (std::uint32_t a = tree[found].parent; a != element::kNoNode; a = tree[a].parent) {
      if (!std::holds_alternative<element::ButtonProps>(tree.node(a).props)) continue;
      const auto& label = std::get<element::TextProps>(tree.node(found).props);
      return label.color.value_or(probe.button_style(a).text_color);
    }
  }
  return std::nullopt;
}

// The message of every button of a probed tree, in tree order; a button without one adds nothing.
inline std::vector<runtime::AppMessage> button_messages(const element::Probe<runtime::AppMessage>& probe) {
  std::vector<runtime::AppMessage> out;
  for (const std::uint32_t i : probe.find_role(element::Role::button))
    if (const auto* handlers = probe.element(i).press_handlers())
      if (std::optional<runtime::AppMessage> message = handlers->on_press) out.push_back(std::move(*message));
  return out;
}

}  // namespace velbrin::test_support
