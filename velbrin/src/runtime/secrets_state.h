#pragma once

// The secrets' slice of the application state: the store that holds the model providers' keys
// and Live Share's tokens, shared with the blocking jobs that read it. Filled by application boot.

#include "secrets/secret_store.h"

namespace velbrin::runtime {

struct SecretsState {
  secrets::SharedSecretStore secret_store;
};

}  // namespace velbrin::runtime
