#pragma once

#include <string_view>

#include "secrets/secret_store.h"

namespace velbrin::secrets {

// The service name of every entry.
inline constexpr std::string_view kSecretService = "velbrin";

// The longest user name accepted, in characters.
inline constexpr std::size_t kMaxUserNameChars = 513;

// Secrets kept by the desktop's Secret Service (the login keyring) over the session bus, so
// they survive restarts. Each secret is one item with the attributes service = "velbrin" and
// username = the user name, labelled "<user name>.velbrin"; items with these attributes
// written by other tools are found too. Holds no state: any number of instances behave alike
// and every operation may run on any thread. Operations block on the bus.
class KeyringSecretStore final : public SecretStore {
 public:
  SecretResult<std::optional<std::string>> get(std::string_view user) override;
  SecretResult<void> set(std::string_view user, std::string_view secret) override;
  SecretResult<void> delete_secret(std::string_view user) override;
};

}  // namespace velbrin::secrets
