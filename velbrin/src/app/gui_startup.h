#pragma once

// The plain decisions of the GUI start-up: the configured present mode and what the first
// task of the application holds.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"

namespace velbrin::app {

// ui.present_mode of a config.toml text: the string under the `ui` table's key
// "present_mode"; none for text that is not TOML, no `ui` table or a value that is no string.
std::optional<std::string> present_mode_from_config_text(std::string_view text);

// The same for config.toml in the configuration folder; no folder, a missing or unreadable
// file, or bytes that are not UTF-8 count as empty text. Nothing is reported.
std::optional<std::string> read_configured_present_mode(
    const std::optional<std::filesystem::path>& config_dir);

enum class InitialTaskPart { OpenFirstWindow, CheckForUpdates };

struct InitialTaskInputs {
  bool isolated = false;
  bool auto_update = false;
  self_update::UpdateState update_state = self_update::UpdateState::Unavailable;
  bool update_client_configured = false;
};

// The first window always; an automatic update check beside it only outside an isolated
// session, with automatic updates on, an idle update client and both release constants set.
std::vector<InitialTaskPart> initial_task_parts(const InitialTaskInputs& inputs);

}  // namespace velbrin::app
