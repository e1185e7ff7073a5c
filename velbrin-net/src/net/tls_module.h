#pragma once

// The TLS half of the WebSocket client lives in a module of its own, embedded in the program and
// loaded with the first TLS connection: until then neither the module nor the TLS library it
// links is mapped or relocated.

#include <string>

#include "base/expected.h"
#include "net/websocket_connection.h"

namespace velbrin::net {

// Loads the module on the first call; later calls return what the first one found.
expected<TlsConnectEntry, std::string> tls_connect_entry();

}  // namespace velbrin::net
