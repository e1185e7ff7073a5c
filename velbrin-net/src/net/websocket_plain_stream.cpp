// The WebSocket client's work over plain TCP streams.
#include "net/websocket_stream_ops.h"

namespace velbrin::net {

VELBRIN_WEBSOCKET_STREAM_MEMBERS(PlainStream)

}  // namespace velbrin::net
