#pragma once

// Every message of the provider settings: the editor, saving and deleting, balances and the
// GitHub sign-in. The update function hands them here as one family.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/app_message.h"
#include "app/app_state.h"
#include "app/task.h"
#include "desktop/desktop_opener.h"

namespace velbrin::provider_ctrl {

struct ProviderContext {
  std::optional<std::filesystem::path> config_dir;  // where providers.toml goes; none: not written
  desktop::DesktopOpener* desktop = nullptr;        // none: no page is opened
  bool isolated = false;                            // an isolated session reaches no network from here
};

bool is_provider_message(std::uint16_t number);

// Handles the family's messages; none for any other message.
std::optional<app::Task> update_providers(app::App& app, app::AppMessage& message,
                                          const ProviderContext& context);

}  // namespace velbrin::provider_ctrl
