#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "secrets/secret_store.h"

namespace velbrin::secrets {

// Secrets held in process memory only (the isolated GUI, or no session bus): empty when
// created, gone when the last handle is dropped, never written anywhere. Never fails.
class MemorySecretStore final : public SecretStore {
 public:
  SecretResult<std::optional<std::string>> get(std::string_view user) override;
  SecretResult<void> set(std::string_view user, std::string_view secret) override;
  SecretResult<void> delete_secret(std::string_view user) override;
  bool outlives_program() const override { return false; }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  std::mutex mutex_;
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> secrets_;
};

}  // namespace velbrin::secrets
