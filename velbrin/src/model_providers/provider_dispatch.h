#pragma once

// Every message of the provider settings: the editor, saving and deleting, balances and the
// GitHub sign-in. The update function hands them here as one family.

#include <filesystem>
#include <optional>

#include "desktop/desktop_opener.h"
#include "model_providers/messages.h"
#include "model_providers/state.h"
#include "runtime/message_family.h"
#include "runtime/secrets_state.h"
#include "runtime/task.h"

namespace velbrin::model_providers {

struct ProviderContext {
  std::optional<std::filesystem::path> config_dir;  // where providers.toml goes; none: not written
  desktop::DesktopOpener* desktop = nullptr;        // none: no page is opened
  bool isolated = false;                            // an isolated session reaches no network from here
};

runtime::Task update_providers(ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
                               runtime::FamilyMessage<ProviderMessages>& message,
                               const ProviderContext& context);

}  // namespace velbrin::model_providers
