#pragma once

#include "secrets/secret_store.h"

namespace velbrin::secrets {

// True when the session bus accepts a connection.
bool session_bus_answers();

// A store chosen now, once: a new empty in-memory store when running
// isolated or when no session bus answers (then one line says so), the keyring otherwise.
SharedSecretStore choose_secret_store(bool isolated);

// The GUI's store: the same choice, made when a secret is first asked for (its line then).
SharedSecretStore secret_store_chosen_on_first_use(bool isolated);

}  // namespace velbrin::secrets
