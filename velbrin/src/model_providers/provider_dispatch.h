#pragma once

// Every message of the provider settings: the editor, saving and deleting, balances and the
// GitHub sign-in. The update function hands them here as one family.

#include <filesystem>
#include <optional>

#include "app_runtime/message_family.h"
#include "app_runtime/secrets_state.h"
#include "app_runtime/task.h"
#include "desktop/desktop_opener.h"
#include "model_providers/messages.h"
#include "model_providers/state.h"

namespace velbrin::provider_ctrl {

struct ProviderContext {
  std::optional<std::filesystem::path> config_dir;  // where providers.toml goes; none: not written
  desktop::DesktopOpener* desktop = nullptr;        // none: no page is opened
  bool isolated = false;                            // an isolated session reaches no network from here
};

app::Task update_providers(app::ModelProvidersState& model_providers, const app::SecretsState& secrets,
                           app::FamilyMessage<app::ProviderMessages>& message,
                           const ProviderContext& context);

}  // namespace velbrin::provider_ctrl
