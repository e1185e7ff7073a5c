#include "secrets/secret_store.h"

namespace velbrin::secrets {

std::string display_text(const SecretStoreError& error) {
  return "secret store backend error: " + error.message;
}

}  // namespace velbrin::secrets
