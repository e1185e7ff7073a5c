#pragma once

// Invites ("velbrin://join?broker=..&sid=..&token=..[&label=..]#v=9&rk=..") and the transport
// policy every broker address must meet. An invite carries a bearer token and the room key:
// neither the invite text nor its secrets are ever logged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "relay/identifiers.h"
#include "relay/secure_memory.h"

namespace velbrin::relay {

inline constexpr std::size_t kMaxInviteBytes = 8192;
inline constexpr std::size_t kMaxInviteLabelBytes = 128;

// An absolute URL in its serialized (normalised) form, with the parts the policy looks at.
struct BrokerUrl {
  std::string text;
  std::string scheme;
  std::optional<std::string> host;  // serialized host; IPv6 in brackets
  bool has_username = false;
  bool has_password = false;
  bool has_fragment = false;
  bool operator==(const BrokerUrl&) const = default;
};

struct Invite {
  BrokerUrl broker;
  ShareId sid;
  ShareToken token;
  RoomKey room_key;
  std::optional<std::string> label;
  bool operator==(const Invite&) const = default;
};

struct InviteError {
  enum class Kind : std::uint8_t {
    TooLarge,
    InvalidPercentEncoding,
    NotVelbrinUrl,
    UnsupportedScheme,
    NotJoinAction,
    MissingField,
    RepeatedField,
    UnsupportedField,
    InvalidBrokerUrl,
    TransportPolicy,
    InvalidSessionId,
    InvalidJoinToken,
    InvalidRoomKey,
    UnsupportedVersion,
    LabelTooLarge,
  };
  Kind kind = Kind::TooLarge;
  std::string_view field;  // for MissingField and RepeatedField

  bool operator==(const InviteError&) const = default;
  std::string text() const;
};

// Parses an absolute URL (failure: InvalidBrokerUrl) and applies the transport policy.
expected<BrokerUrl, InviteError> parse_broker_url(std::string_view text, bool allow_loopback);
expected<void, InviteError> check_broker_url_policy(const BrokerUrl& url, bool allow_loopback);
bool is_loopback_host(const BrokerUrl& url);

expected<Invite, InviteError> new_invite(const BrokerUrl& broker, const ShareId& sid, const ShareToken& token,
                                         const RoomKey& room_key, std::optional<std::string> label,
                                         bool allow_loopback);
// The invite's URL text; it holds the token and the room key.
SecretText build_invite(const Invite& invite);
expected<Invite, InviteError> parse_invite(std::string_view text, bool allow_loopback);

// The longest prefix of whole UTF-8 characters of at most `max_bytes` bytes.
std::string truncate_label(std::string_view label, std::size_t max_bytes = kMaxInviteLabelBytes);

}  // namespace velbrin::relay
