#include "agents/launcher/choice_mappers.h"

#include <utility>

#include "agents/launcher/launch_options_messages.h"

namespace velbrin::view {

ChoiceMapper launch_preset_message(std::vector<std::optional<std::string>> values) {
  return [values = std::move(values)](std::size_t i) -> app::AppMessage {
    if (i >= values.size()) return app::Ignored{};
    return app::LaunchOptionsPresetChosen{values[i]};
  };
}

ChoiceMapper launch_text_message(std::vector<std::optional<std::string>> values, OptionalTextMessage make) {
  return [values = std::move(values), make](std::size_t i) -> app::AppMessage {
    if (i >= values.size()) return app::Ignored{};
    return make(values[i]);
  };
}

ChoiceMapper launch_mode_message(std::uint8_t scheme, PermissionMessage make) {
  return [scheme, make](std::size_t i) -> app::AppMessage {
    if (i > 0xFF) return app::Ignored{};
    return make({scheme, static_cast<std::uint8_t>(i)});
  };
}

ChoiceMapper launch_provider_message(std::vector<std::string> labels, std::vector<std::string> values,
                                     OptionalTextMessage make) {
  return [labels = std::move(labels), values = std::move(values), make](std::size_t i) -> app::AppMessage {
    if (i >= labels.size()) return app::Ignored{};
    return make(value_for_label(labels, values, labels[i]));
  };
}

EditorMapper launch_env_edited_message(EditorActionMessage make) {
  return [make](element::EditorAction action) -> app::AppMessage {
    return make(text_editor_action(std::move(action)));
  };
}

}  // namespace velbrin::view
