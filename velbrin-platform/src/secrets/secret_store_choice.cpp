#include "secrets/secret_store_choice.h"

#include <gio/gio.h>

#include "base/log.h"
#include "secrets/keyring_secret_store.h"
#include "secrets/memory_secret_store.h"
#include "secrets/secret_store_on_first_use.h"

namespace velbrin::secrets {

bool session_bus_answers() {
  GError* error = nullptr;
  GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (connection == nullptr) {
    log::debug(log::kPlatform, "session bus: {}", error != nullptr ? error->message : "no connection");
    if (error != nullptr) g_error_free(error);
    return false;
  }
  g_object_unref(connection);
  return true;
}

SharedSecretStore choose_secret_store(bool isolated) {
  if (isolated) return std::make_shared<MemorySecretStore>();
  if (session_bus_answers()) return std::make_shared<KeyringSecretStore>();
  log::info(log::kPlatform, "no session bus answers; secrets are kept in memory until the program ends");
  return std::make_shared<MemorySecretStore>();
}

SharedSecretStore secret_store_chosen_on_first_use(bool isolated) {
  return std::make_shared<SecretStoreOnFirstUse>([isolated] { return choose_secret_store(isolated); });
}

}  // namespace velbrin::secrets
