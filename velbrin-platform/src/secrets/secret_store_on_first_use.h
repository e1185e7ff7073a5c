#pragma once

#include <functional>
#include <mutex>
#include <utility>

#include "secrets/secret_store.h"

namespace velbrin::secrets {

// A store that makes its backend on the first request, so that a run which never needs a
// secret never asks the session bus (nor pays for the bus library's start-up). Any thread may
// make the first request; the backend is made once.
class SecretStoreOnFirstUse final : public SecretStore {
 public:
  explicit SecretStoreOnFirstUse(std::function<SharedSecretStore()> make) : make_(std::move(make)) {}

  SecretResult<std::optional<std::string>> get(std::string_view user) override { return backend().get(user); }
  SecretResult<void> set(std::string_view user, std::string_view secret) override {
    return backend().set(user, secret);
  }
  SecretResult<void> delete_secret(std::string_view user) override { return backend().delete_secret(user); }
  bool outlives_program() const override { return backend().outlives_program(); }

 private:
  SecretStore& backend() const;

  std::function<SharedSecretStore()> make_;
  mutable std::once_flag once_;
  mutable SharedSecretStore backend_;
};

}  // namespace velbrin::secrets
