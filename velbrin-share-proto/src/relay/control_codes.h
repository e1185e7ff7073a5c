#pragma once

// The closed enumerations carried by control messages: error codes, close reasons, attachment
// abort reasons and joiner phases. Each maps to one snake_case wire string; the compact
// encoding uses the declaration index.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velbrin::relay {

enum class ControlErrorCode : std::uint8_t {
  ProtocolMismatch,
  InvalidRole,
  InvalidMessage,
  InvalidSequence,
  AuthenticationFailed,
  UnknownRoom,
  RoomClosed,
  HostUnavailable,
  TokenRevoked,
  InviteInvalid,
  InputDisabled,
  AttachmentInFlight,
  AttachmentTooLarge,
  AttachmentProtocolError,
  AttachmentWindowExceeded,
  BootstrapTimeout,
  BootstrapTooLarge,
  BootstrapOverflow,
  SnapshotIncompatible,
  SnapshotInvalid,
  RateLimited,
  FrameTooLarge,
  SlowConsumer,
  HostCongested,
  InternalError,
};
inline constexpr std::uint32_t kControlErrorCodeCount = 25;

enum class CloseReason : std::uint8_t {
  HostStopped,
  HostDisconnected,
  HostReconnectTimeout,
  BrokerShutdown,
  IdleTimeout,
  RelayBackpressure,
  ProtocolError,
};
inline constexpr std::uint32_t kCloseReasonCount = 7;

enum class AttachmentAbortReason : std::uint8_t {
  Rejected,
  TooLarge,
  InvalidMetadata,
  InvalidChunk,
  WindowExceeded,
  IntegrityMismatch,
  Timeout,
  HostUnavailable,
  StagingFailed,
  IngestFailed,
  UnsupportedTarget,
  NotFound,
  NotRegularFile,
  UnsafeType,
  ReadFailed,
  ReceiverUnavailable,
  OpenFailed,
};
inline constexpr std::uint32_t kAttachmentAbortReasonCount = 17;

enum class ClientPhase : std::uint8_t { Bootstrapping, Active };
inline constexpr std::uint32_t kClientPhaseCount = 2;

std::string_view wire_name(ControlErrorCode value);
std::string_view wire_name(CloseReason value);
std::string_view wire_name(AttachmentAbortReason value);
std::string_view wire_name(ClientPhase value);

// CamelCase names shown in diagnostics.
std::string_view display_name(ControlErrorCode value);
std::string_view display_name(CloseReason value);

// Exact, case-sensitive lookups of a wire string.
std::optional<ControlErrorCode> control_error_code_from_wire(std::string_view text);
std::optional<CloseReason> close_reason_from_wire(std::string_view text);
std::optional<AttachmentAbortReason> attachment_abort_reason_from_wire(std::string_view text);
std::optional<ClientPhase> client_phase_from_wire(std::string_view text);

}  // namespace velbrin::relay
