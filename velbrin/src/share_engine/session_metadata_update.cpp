/*
 * Validates a session description and queues it for the running room when it differs from the
 * stored one.
 */
#include "share_engine/session_metadata_update.h"

#include <fmt/format.h>

#include "share_engine/share_room.h"

namespace velbrin::share_engine {

expected<void, std::string> check_session_metadata(const relay::payload::SessionMetadata& metadata) {
  if (auto valid = relay::validate_bounded_text(*metadata.summary); !valid)
    return fail(fmt::format("Live Share session metadata is invalid: {}",
                            relay::sealed_payload_error_text(valid.error())));
  return {};
}

expected<void, std::string> live_share_session_metadata(const ShareHandle& share,
                                                        relay::payload::SessionMetadata metadata) {
  if (auto valid = check_session_metadata(metadata); !valid) return valid;
  // Comparing, queueing and storing happen under one guard, so concurrent callers cannot queue
  // updates in one order and store them in another. The command gets a copy because the original
  // is moved into the stored value afterwards. An unchanged description returns true without using
  // a queue slot.
  const auto outcome = share.metadata()->with([&](relay::payload::SessionMetadata& stored) {
    if (stored == metadata) return true;
    if (!share.commands()->try_send(sharing_command::MetadataUpdate{metadata})) return false;
    stored = std::move(metadata);
    return true;
  });
  if (!outcome) return fail(std::string("sharing metadata state is unavailable"));
  if (!*outcome) return fail(std::string("sharing command queue is unavailable"));
  return {};
}

}  // namespace velbrin::share_engine
