#pragma once

// Rooms joined before: their invites kept in the secret store only, the availability probe that
// asks a room's broker without joining, and the short statuses shown beside a saved session.

#include <string>
#include <string_view>
#include <variant>

#include "base/expected.h"
#include "relay/control_codes.h"
#include "relay/invite.h"
#include "secrets/secret_store.h"

namespace velbrin::share_engine {

namespace probe_result {
struct Available {
  bool operator==(const Available&) const = default;
};
struct Unavailable {
  std::string text;
  bool operator==(const Unavailable&) const = default;
};
struct Uncertain {
  std::string text;
  bool operator==(const Uncertain&) const = default;
};
}  // namespace probe_result
using InviteProbeResult =
    std::variant<probe_result::Available, probe_result::Unavailable, probe_result::Uncertain>;

// The secret store's user name of a room's saved invite.
std::string saved_invite_user(std::string_view room_id);
// Absent when nothing is saved for the room.
secrets::SecretResult<std::optional<relay::SecretText>> read_saved_invite(secrets::SecretStore& store,
                                                                          std::string_view room_id);
secrets::SecretResult<void> forget_saved_invite(secrets::SecretStore& store, std::string_view room_id);

// Asks the invite's broker whether its room can be joined now; never fails otherwise.
InviteProbeResult probe_saved_invite(std::string_view invite_text, bool allow_insecure_loopback);

InviteProbeResult invite_status_text(relay::ControlErrorCode code);
// The status a saved session shows after a join failed with `message`: never Available.
InviteProbeResult saved_invite_status(std::string_view message);

}  // namespace velbrin::share_engine
