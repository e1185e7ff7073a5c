#include "secrets/secret_store_on_first_use.h"

namespace velbrin::secrets {

SecretStore& SecretStoreOnFirstUse::backend() const {
  std::call_once(once_, [this] { backend_ = make_(); });
  return *backend_;
}

}  // namespace velbrin::secrets
