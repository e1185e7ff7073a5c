/*
 * Converts the control enumerations to their wire strings and back, and to display names for error
 * codes and close reasons. Each enumeration has one constant table indexed by the enumerator's
 * numeric value, so writing a name is an array access and reading one is a linear search whose hit
 * position is cast back to the enum. Table order therefore has to match declaration order in the
 * header. The returned views point at string literals and stay valid for the whole run.
 */
#include "relay/control_codes.h"

#include <array>

namespace velbrin::relay {
namespace {

struct Names {
  std::string_view wire;
  std::string_view display;
};

// Row i belongs to enumerator i: InvalidMessage has value 2 and finds "invalid_message" in row 2.
// Too many rows fail to compile, but a missing row leaves an empty name at the end, and two
// swapped rows go unnoticed by the compiler.
constexpr std::array<Names, kControlErrorCodeCount> kErrorCodes{{
    {"protocol_mismatch", "ProtocolMismatch"},
    {"invalid_role", "InvalidRole"},
    {"invalid_message", "InvalidMessage"},
    {"invalid_sequence", "InvalidSequence"},
    {"authentication_failed", "AuthenticationFailed"},
    {"unknown_room", "UnknownRoom"},
    {"room_closed", "RoomClosed"},
    {"host_unavailable", "HostUnavailable"},
    {"token_revoked", "TokenRevoked"},
    {"invite_invalid", "InviteInvalid"},
    {"input_disabled", "InputDisabled"},
    {"attachment_in_flight", "AttachmentInFlight"},
    {"attachment_too_large", "AttachmentTooLarge"},
    {"attachment_protocol_error", "AttachmentProtocolError"},
    {"attachment_window_exceeded", "AttachmentWindowExceeded"},
    {"bootstrap_timeout", "BootstrapTimeout"},
    {"bootstrap_too_large", "BootstrapTooLarge"},
    {"bootstrap_overflow", "BootstrapOverflow"},
    {"snapshot_incompatible", "SnapshotIncompatible"},
    {"snapshot_invalid", "SnapshotInvalid"},
    {"rate_limited", "RateLimited"},
    {"frame_too_large", "FrameTooLarge"},
    {"slow_consumer", "SlowConsumer"},
    {"host_congested", "HostCongested"},
    {"internal_error", "InternalError"},
}};

constexpr std::array<Names, kCloseReasonCount> kCloseReasons{{
    {"host_stopped", "HostStopped"},
    {"host_disconnected", "HostDisconnected"},
    {"host_reconnect_timeout", "HostReconnectTimeout"},
    {"broker_shutdown", "BrokerShutdown"},
    {"idle_timeout", "IdleTimeout"},
    {"relay_backpressure", "RelayBackpressure"},
    {"protocol_error", "ProtocolError"},
}};

// The table holds plain strings because abort reasons have no display name. "host_unavailable" is
// also an error code, so a wire string has a meaning only within its own table.
constexpr std::array<std::string_view, kAttachmentAbortReasonCount> kAbortReasons{
    "rejected",
    "too_large",
    "invalid_metadata",
    "invalid_chunk",
    "window_exceeded",
    "integrity_mismatch",
    "timeout",
    "host_unavailable",
    "staging_failed",
    "ingest_failed",
    "unsupported_target",
    "not_found",
    "not_regular_file",
    "unsafe_type",
    "read_failed",
    "receiver_unavailable",
    "open_failed",
};

constexpr std::array<std::string_view, kClientPhaseCount> kPhases{"bootstrapping", "active"};

// Compares the projected name of each row with the text and turns the matching index into the
// enumerator. For example "idle_timeout" matches row 4 of kCloseReasons and gives
// CloseReason::IdleTimeout. Text that matches no row gives nullopt, which callers must treat as an
// unknown name.
template <class Enum, class Table, class Project>
std::optional<Enum> lookup(const Table& table, std::string_view text, Project project) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (project(table[i]) == text) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

}  // namespace

// at() throws std::out_of_range if the value was cast from a number beyond the table, where
// operator[] would read past its end.
std::string_view wire_name(ControlErrorCode value) {
  return kErrorCodes.at(static_cast<std::size_t>(value)).wire;
}
std::string_view wire_name(CloseReason value) {
  return kCloseReasons.at(static_cast<std::size_t>(value)).wire;
}
std::string_view wire_name(AttachmentAbortReason value) {
  return kAbortReasons.at(static_cast<std::size_t>(value));
}
std::string_view wire_name(ClientPhase value) { return kPhases.at(static_cast<std::size_t>(value)); }

std::string_view display_name(ControlErrorCode value) {
  return kErrorCodes.at(static_cast<std::size_t>(value)).display;
}
std::string_view display_name(CloseReason value) {
  return kCloseReasons.at(static_cast<std::size_t>(value)).display;
}

std::optional<ControlErrorCode> control_error_code_from_wire(std::string_view text) {
  return lookup<ControlErrorCode>(kErrorCodes, text, [](const Names& n) { return n.wire; });
}
std::optional<CloseReason> close_reason_from_wire(std::string_view text) {
  return lookup<CloseReason>(kCloseReasons, text, [](const Names& n) { return n.wire; });
}
std::optional<AttachmentAbortReason> attachment_abort_reason_from_wire(std::string_view text) {
  return lookup<AttachmentAbortReason>(kAbortReasons, text, [](std::string_view n) { return n; });
}
std::optional<ClientPhase> client_phase_from_wire(std::string_view text) {
  return lookup<ClientPhase>(kPhases, text, [](std::string_view n) { return n; });
}

}  // namespace velbrin::relay
