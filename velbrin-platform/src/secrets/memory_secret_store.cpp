#include "secrets/memory_secret_store.h"

namespace velbrin::secrets {

SecretResult<std::optional<std::string>> MemorySecretStore::get(std::string_view user) {
  std::lock_guard lock(mutex_);
  auto found = secrets_.find(user);
  if (found == secrets_.end()) return std::optional<std::string>();
  return std::optional<std::string>(found->second);
}

SecretResult<void> MemorySecretStore::set(std::string_view user, std::string_view secret) {
  if (secret.empty()) return delete_secret(user);
  std::lock_guard lock(mutex_);
  secrets_.insert_or_assign(std::string(user), std::string(secret));
  return {};
}

SecretResult<void> MemorySecretStore::delete_secret(std::string_view user) {
  std::lock_guard lock(mutex_);
  auto found = secrets_.find(user);
  if (found != secrets_.end()) secrets_.erase(found);
  return {};
}

}  // namespace velbrin::secrets
