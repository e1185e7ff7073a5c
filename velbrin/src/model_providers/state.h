#pragma once

// The model providers' slice of the application state: the providers and their rows, the
// provider editor, the Copilot tokens and where the GitHub sign-in goes. Their keys stay in the
// shared secret store, which other features use too.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app_boot/boot_records.h"
#include "model_providers/editor_state.h"
#include "model_providers/provider_records.h"
#include "providers/github_sign_in.h"
#include "providers/provider_file.h"

namespace velbrin::model_providers {

struct ModelProvidersState {
  // Filled by application boot: the model providers and their rows.
  providers::ProviderFile providers;
  std::vector<app_boot::ProviderRow> provider_rows;
  std::optional<ProviderEditor> provider_editor;
  // The Copilot token of each provider's last sign-in, by provider id.
  std::map<std::string, providers::CopilotToken> copilot_tokens;
  // Where the GitHub sign-in and the Copilot requests go.
  providers::GitHubHosts github_hosts;
};

}  // namespace velbrin::model_providers
