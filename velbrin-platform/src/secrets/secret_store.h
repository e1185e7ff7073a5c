#pragma once

// Small text secrets (provider API keys, sign-in tokens, saved invites) kept outside the
// program's own files. Every caller goes through `SecretStore`; secrets cannot be listed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::secrets {

// The one failure of every operation: the backend's description of what went wrong.
struct SecretStoreError {
  std::string message;

  friend bool operator==(const SecretStoreError&, const SecretStoreError&) = default;
};

// "secret store backend error: " followed by the backend's text; callers log this after
// their own prefix. It never contains a secret.
std::string display_text(const SecretStoreError& error);

template <class T>
using SecretResult = expected<T, SecretStoreError>;

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // Absent when nothing is stored under the user name; an error only when the store fails.
  virtual SecretResult<std::optional<std::string>> get(std::string_view user) = 0;

  // Replaces any earlier secret. An empty secret is not stored: it deletes the entry.
  virtual SecretResult<void> set(std::string_view user, std::string_view secret) = 0;

  // Deleting a user name that has no secret succeeds.
  virtual SecretResult<void> delete_secret(std::string_view user) = 0;

  // Whether what is stored outlives the program.
  virtual bool outlives_program() const { return true; }
};

// The one handle kept in the application state; blocking jobs receive copies of it.
using SharedSecretStore = std::shared_ptr<SecretStore>;

}  // namespace velbrin::secrets
