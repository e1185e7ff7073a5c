#pragma once

// A request of the orchestrator session host for the desktop session of one Manager run, and
// the one-shot channel on which the GUI answers it: the host's own records, as the GUI sees them.

#include "session_host/request_channel.h"

namespace velbrin::orchestrator {

using RunRef = manager::RunRef;
using SessionHostRequest = session_host::SessionHostRequest;
// Accepted: `session_id` "velbrin:{pane}" and no error; refused: a code in `error`.
using SessionHostResponse = session_host::SessionHostResponse;
// The sending end of the answer; copies share it, only the first response sent is kept.
using SessionHostReply = session_host::ReplySender;

}  // namespace velbrin::orchestrator
