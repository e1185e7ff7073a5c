#include "app/gui_startup.h"

#include <fstream>
#include <sstream>

#include <toml++/toml.h>

#include "base/utf8.h"

namespace velbrin::app {

std::optional<std::string> present_mode_from_config_text(std::string_view text) {
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
  const toml::table* ui = document["ui"].as_table();
  if (ui == nullptr) return std::nullopt;
  const auto* mode = ui->get_as<std::string>("present_mode");
  if (mode == nullptr) return std::nullopt;
  return mode->get();
}

std::optional<std::string> read_configured_present_mode(
    const std::optional<std::filesystem::path>& config_dir) {
  std::string text;
  if (config_dir) {
    std::ifstream in(*config_dir / "config.toml", std::ios::binary);
    std::ostringstream bytes;
    if (in && (bytes << in.rdbuf()) && is_valid_utf8(bytes.view())) text = std::move(bytes).str();
  }
  return present_mode_from_config_text(text);
}

std::vector<InitialTaskPart> initial_task_parts(const InitialTaskInputs& inputs) {
  std::vector<InitialTaskPart> parts{InitialTaskPart::OpenFirstWindow};
  if (!inputs.isolated && inputs.auto_update && inputs.update_state == UpdateState::Idle &&
      inputs.update_client_configured) {
    parts.push_back(InitialTaskPart::CheckForUpdates);
  }
  return parts;
}

}  // namespace velbrin::app
