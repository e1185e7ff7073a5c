#pragma once

// Model provider records that the provider form, the balance query and the GitHub device-code
// sign-in hand to the GUI.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "providers/github_sign_in.h"
#include "providers/provider_balance.h"
#include "providers/provider_file.h"

namespace velbrin::model_providers {

using providers::ProviderKind;

// The text field of the provider form that an edit replaces.
enum class ProviderFormField : std::uint8_t {
  Name = 0,
  Notes = 1,
  Website = 2,
  BaseUrl = 3,
  ApiKey = 4,
  NewModel = 5,
  BalanceUnit = 6,
  BalanceUrl = 7,
};

using providers::ProviderBalance;
namespace provider_error = providers::provider_error;
using providers::ProviderError;

// GitHub's device-code sign-in: the code, one poll for its access token, the Copilot token.
using providers::CopilotToken;
using providers::DeviceCode;
namespace poll_outcome = providers::poll_outcome;
using providers::PollOutcome;

// What a finished sign-in brings back: the GitHub OAuth token, the account's login, the Copilot
// token exchanged for it and the models that token may use.
struct CopilotSignIn {
  std::string oauth_token;
  std::string login;
  CopilotToken copilot_token;
  std::vector<std::string> models;
  friend bool operator==(const CopilotSignIn&, const CopilotSignIn&) = default;
};

}  // namespace velbrin::model_providers
