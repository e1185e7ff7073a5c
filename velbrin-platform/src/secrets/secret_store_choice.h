#pragma once

#include "secrets/secret_store.h"

namespace velbrin::secrets {

// True when the session bus accepts a connection.
bool session_bus_answers();

// The GUI's store, chosen once at start-up: a new empty in-memory store when running
// isolated or when no session bus answers (then one line says so), the keyring otherwise.
SharedSecretStore choose_secret_store(bool isolated);

}  // namespace velbrin::secrets
