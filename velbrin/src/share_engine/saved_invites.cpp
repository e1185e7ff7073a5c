/*
 * Keeps room invites in the secret store under a key derived from the room id, and works out what
 * status a saved room should show. A probe parses the invite, connects to its broker, sends one
 * question and reads until an answer, a failure or the deadline. Unavailable is used for definite
 * refusals such as a closed or full room, Uncertain for cases where the check itself settled
 * nothing. Error codes from a probe and message texts from a failed join are mapped separately to
 * largely the same wording.
 */
#include "share_engine/saved_invites.h"

#include <algorithm>
#include <chrono>

#include "share_engine/broker_connection.h"
#include "textutil/utf32.h"

namespace velbrin::share_engine {
namespace {

namespace control = relay::control;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kUnsupported = "Server does not support status checks";
constexpr std::string_view kCouldNotVerify = "Could not verify availability";
constexpr std::string_view kTimedOut = "Status check timed out";

probe_result::Uncertain uncertain(std::string_view text) { return {std::string(text)}; }
probe_result::Unavailable unavailable(std::string_view text) { return {std::string(text)}; }

InviteProbeResult await_probe_answer(BrokerConnection& connection, const relay::ShareId& sid) {
  // One deadline covers the whole exchange; computing it inside the loop would let a broker that
  // keeps sending pings hold the probe open indefinitely.
  const auto deadline = Clock::now() + kHandshakeTimeout;
  for (;;) {
    auto message = connection.wait_message(deadline);
    if (!message) return uncertain(kTimedOut);
    if (message->kind == BrokerMessage::Kind::Closed) return uncertain(kUnsupported);
    if (message->kind == BrokerMessage::Kind::Failed) return uncertain(kCouldNotVerify);
    if (message->kind != BrokerMessage::Kind::Text) continue;
    auto parsed = relay::parse_control_message(
        std::string_view(reinterpret_cast<const char*>(message->data.data()), message->data.size()));
    if (!parsed) return uncertain(kUnsupported);
    if (auto* ok = std::get_if<control::ProbeOk>(&*parsed)) {
      // An answer about another room says nothing about this one, so it is treated like any other
      // unexpected reply.
      if (ok->sid != sid) return uncertain(kUnsupported);
      if (ok->can_join) return probe_result::Available{};
      return unavailable("Room is currently full");
    }
    if (auto* error = std::get_if<control::Error>(&*parsed)) return invite_status_text(error->code);
    // Pings are answered and waiting goes on; if the pong cannot be sent, the probe gives up at
    // once.
    if (std::holds_alternative<control::Ping>(*parsed)) {
      if (!encode_share_control(connection, control::Pong{})) return uncertain(kCouldNotVerify);
      continue;
    }
    return uncertain(kUnsupported);
  }
}

}  // namespace

// Saving, reading and deleting all go through this key, so changing the prefix would orphan the
// invites already stored.
std::string saved_invite_user(std::string_view room_id) {
  return "live-share-invite:" + std::string(room_id);
}

secrets::SecretResult<std::optional<relay::SecretText>> read_saved_invite(secrets::SecretStore& store,
                                                                          std::string_view room_id) {
  auto stored = store.get(saved_invite_user(room_id));
  if (!stored) return fail(stored.error());
  // No entry is a successful, empty result; only a store failure is an error.
  if (!*stored) return std::optional<relay::SecretText>();
  // The text is copied into a SecretText first and the store's plain string wiped after it; the
  // other order would copy wiped memory.
  relay::SecretText text(**stored);
  relay::wipe_memory((*stored)->data(), (*stored)->size());
  return std::optional<relay::SecretText>(std::move(text));
}

secrets::SecretResult<void> forget_saved_invite(secrets::SecretStore& store, std::string_view room_id) {
  return store.delete_secret(saved_invite_user(room_id));
}

// Blocks the calling thread while connecting and then while waiting for the answer, each with its
// own limit. White space around the text is trimmed before parsing. An unreadable invite is
// Unavailable without any connection being tried.
InviteProbeResult probe_saved_invite(std::string_view invite_text, bool allow_insecure_loopback) {
  auto invite = relay::parse_invite(textutil::trim_ascii_white_space(invite_text), allow_insecure_loopback);
  if (!invite) return unavailable("Saved invite is invalid");
  auto connection = connect_broker_socket(invite->broker.text, kBrokerConnectTimeout);
  if (!connection) {
    if (connection.error().timed_out) return uncertain(kTimedOut);
    return uncertain("Server could not be reached");
  }
  control::Probe probe;
  probe.sid = invite->sid;
  probe.token = invite->token;
  if (!encode_share_control(*connection, probe)) return uncertain(kCouldNotVerify);
  return await_probe_answer(*connection, invite->sid);
}

InviteProbeResult invite_status_text(relay::ControlErrorCode code) {
  using relay::ControlErrorCode;
  switch (code) {
    case ControlErrorCode::ProtocolMismatch:
      return unavailable("Live Share version is incompatible");
    case ControlErrorCode::InvalidMessage:
      return uncertain(kUnsupported);
    case ControlErrorCode::UnknownRoom:
    case ControlErrorCode::RoomClosed:
      return unavailable("Room is no longer active");
    // Uncertain and not Unavailable, because the room may become joinable again once its host is
    // back.
    case ControlErrorCode::HostUnavailable:
      return uncertain("Host is reconnecting");
    case ControlErrorCode::TokenRevoked:
    case ControlErrorCode::InviteInvalid:
      return unavailable("Invite was revoked or replaced");
    case ControlErrorCode::RateLimited:
      return uncertain("Status check was rate limited");
    default:
      return uncertain(kCouldNotVerify);
  }
}

InviteProbeResult saved_invite_status(std::string_view message) {
  std::string lower(message);
  // Only ASCII letters are lowered, independent of the locale; other bytes pass through, so UTF-8
  // text stays intact.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  const auto has = [&](std::string_view words) { return lower.find(words) != std::string::npos; };
  // The first match wins, so the order sets the priority: a message with both "revoked" and "timed
  // out" is reported as revoked. The phrases must be lower case, since they are compared with the
  // lowered text.
  if (has("revoked") || has("replaced") || has("inviteinvalid"))
    return unavailable("Invite was revoked or replaced");
  if (has("room is already closed") || has("host disconnected") || has("room expired"))
    return unavailable("Room is no longer active");
  if (has("protocol") && has("mismatch")) return unavailable("Live Share version is incompatible");
  if (has("invite is invalid")) return unavailable("Saved invite is invalid");
  if (has("unreachable")) return uncertain("Server could not be reached");
  if (has("timed out")) return uncertain(kTimedOut);
  return uncertain(kCouldNotVerify);
}

}  // namespace velbrin::share_engine
