#pragma once

// The provider editor dialog's state: the provider being created or changed, and the GitHub
// device-code sign-in that a GitHub Copilot provider runs inside it.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "providers/provider_file.h"

namespace velbrin::model_providers {

namespace sign_in_state {
struct RequestingCode {
  friend bool operator==(const RequestingCode&, const RequestingCode&) = default;
};
// The user is asked to enter `user_code`; polls run while the code is valid.
struct AwaitingUser {
  std::string device_code;
  std::string user_code;
  std::string verification_uri;
  std::chrono::seconds interval{5};
  std::chrono::steady_clock::time_point expires_at;
  std::chrono::steady_clock::time_point next_poll_at;
  friend bool operator==(const AwaitingUser&, const AwaitingUser&) = default;
};
// GitHub granted the token; the finishing requests run.
struct SigningIn {
  friend bool operator==(const SigningIn&, const SigningIn&) = default;
};
struct Completed {
  friend bool operator==(const Completed&, const Completed&) = default;
};
struct Failed {
  std::string text;
  friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace sign_in_state

using SignInState = std::variant<sign_in_state::RequestingCode, sign_in_state::AwaitingUser,
                                 sign_in_state::SigningIn, sign_in_state::Completed, sign_in_state::Failed>;

struct ProviderEditor {
  std::optional<std::size_t> default_model_index;  // into `models`
  std::string name;
  std::string notes;
  std::string website;
  std::string base_url;
  std::string api_key;  // shown masked; goes only to the secret store
  std::vector<std::string> models;
  std::string new_model;
  std::string balance_unit;
  std::string balance_endpoint;
  std::optional<std::string> editing_id;  // none for a provider not saved yet
  std::optional<std::string> error;
  std::optional<std::string> github_login;
  std::optional<SignInState> sign_in;  // none: idle
  bool show_advanced = false;
  providers::ProviderKind kind = providers::ProviderKind::Anthropic;
  friend bool operator==(const ProviderEditor&, const ProviderEditor&) = default;
};

// Requesting a code, waiting for the user or finishing: the editor cannot be saved meanwhile.
inline bool sign_in_under_way(const ProviderEditor& editor) {
  return editor.sign_in && (std::holds_alternative<sign_in_state::RequestingCode>(*editor.sign_in) ||
                            std::holds_alternative<sign_in_state::AwaitingUser>(*editor.sign_in) ||
                            std::holds_alternative<sign_in_state::SigningIn>(*editor.sign_in));
}

}  // namespace velbrin::model_providers
