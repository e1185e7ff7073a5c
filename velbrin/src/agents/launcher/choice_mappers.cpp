#include "agents/launcher/choice_mappers.h"

#include <utility>

#include "agents/launcher/launch_options_messages.h"

namespace velbrin::agents {

runtime::ChoiceMapper launch_preset_message(std::vector<std::optional<std::string>> values) {
  return [values = std::move(values)](std::size_t i) -> runtime::AppMessage {
    if (i >= values.size()) return runtime::Ignored{};
    return LaunchOptionsPresetChosen{values[i]};
  };
}

runtime::ChoiceMapper launch_text_message(std::vector<std::optional<std::string>> values,
                                          OptionalTextMessage make) {
  return [values = std::move(values), make](std::size_t i) -> runtime::AppMessage {
    if (i >= values.size()) return runtime::Ignored{};
    return make(values[i]);
  };
}

runtime::ChoiceMapper launch_mode_message(std::uint8_t scheme, PermissionMessage make) {
  return [scheme, make](std::size_t i) -> runtime::AppMessage {
    if (i > 0xFF) return runtime::Ignored{};
    return make({scheme, static_cast<std::uint8_t>(i)});
  };
}

runtime::ChoiceMapper launch_provider_message(std::vector<std::string> labels,
                                              std::vector<std::string> values, OptionalTextMessage make) {
  return
      [labels = std::move(labels), values = std::move(values), make](std::size_t i) -> runtime::AppMessage {
        if (i >= labels.size()) return runtime::Ignored{};
        return make(runtime::value_for_label(labels, values, labels[i]));
      };
}

runtime::EditorMapper launch_env_edited_message(EditorActionMessage make) {
  return [make](element::EditorAction action) -> runtime::AppMessage {
    return make(runtime::text_editor_action(std::move(action)));
  };
}

}  // namespace velbrin::agents
