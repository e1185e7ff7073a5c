// The WebSocket client's work over TLS streams.
#include "net/websocket_stream_ops.h"

namespace velbrin::net {

VELBRIN_WEBSOCKET_STREAM_MEMBERS(TlsStream)

}  // namespace velbrin::net
