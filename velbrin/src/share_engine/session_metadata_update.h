#pragma once

// Pushing a changed session description to a running room: checked, compared with the one
// last queued, and handed to the host loop without waiting.

#include <string>

#include "base/expected.h"
#include "relay/sealed_payload.h"

namespace velbrin::share_engine {

class ShareHandle;

// The bounds joiners check; the error text names the failed check.
expected<void, std::string> check_session_metadata(const relay::payload::SessionMetadata& metadata);

// Queues a MetadataUpdate unless the description equals the stored one. The stored copy is
// replaced only once the update is queued, so a full queue is retried by the next call.
expected<void, std::string> live_share_session_metadata(const ShareHandle& share,
                                                        relay::payload::SessionMetadata metadata);

}  // namespace velbrin::share_engine
