/*
 * Reads the present mode from configuration text and lists the parts of the start-up task.
 * Failures on the way to the present mode end in an empty result, which the caller cannot tell
 * from a mode that was not set.
 */
#include "app/gui_startup.h"

#include <toml++/toml.h>

#include "base/toml_nesting.h"
#include "stores/store_file.h"

namespace velbrin::app {

std::optional<std::string> present_mode_from_config_text(std::string_view text) {
  // Runs before parsing, so text that the nesting check refuses does not reach the parser.
  if (!check_toml_nesting(text)) return std::nullopt;
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
  const toml::table* ui = document["ui"].as_table();
  if (ui == nullptr) return std::nullopt;
  // get_as converts nothing: present_mode = 1 yields null here just as a missing key does.
  const auto* mode = ui->get_as<std::string>("present_mode");
  if (mode == nullptr) return std::nullopt;
  return mode->get();
}

std::optional<std::string> read_configured_present_mode(
    const std::optional<std::filesystem::path>& config_dir) {
  if (!config_dir) return present_mode_from_config_text({});
  // The store reader refuses FIFOs, devices and oversized files instead of hanging on them.
  auto text = stores::read_text_file(*config_dir / "config.toml");
  // Both layers are tested before the double dereference.
  return present_mode_from_config_text(text && *text ? std::string_view(**text) : std::string_view());
}

std::vector<InitialTaskPart> initial_task_parts(const InitialTaskInputs& inputs) {
  std::vector<InitialTaskPart> parts{InitialTaskPart::OpenFirstWindow};
  if (!inputs.isolated && inputs.auto_update && inputs.update_state == self_update::UpdateState::Idle &&
      inputs.update_client_configured) {
    parts.push_back(InitialTaskPart::CheckForUpdates);
  }
  return parts;
}

}  // namespace velbrin::app
