#pragma once

// The host's bootstrap snapshot for one joiner: the screen and parser state taken together with
// the terminal sequence they include, encoded and queued behind the terminal's relay.

#include <cstdint>
#include <string>

#include "base/expected.h"
#include "relay/identifiers.h"
#include "relay/terminal_snapshot.h"
#include "session/terminal.h"

namespace velbrin::share_engine {

// The terminal's state and sequence, copied under the relay lock so that the snapshot holds
// exactly the output up to that sequence.
expected<relay::TerminalSnapshot, std::string> capture_terminal_snapshot(session::Terminal& terminal);

// Captures, encodes and queues a snapshot for `client_id` when this share's relay is the
// terminal's current one. A failure before delivery also stops the relay for the host loop to
// act on; every failure writes one line to standard error.
expected<void, std::string> export_host_snapshot(session::Terminal& terminal, std::uint64_t generation,
                                                 const relay::ShareId& client_id);

}  // namespace velbrin::share_engine
