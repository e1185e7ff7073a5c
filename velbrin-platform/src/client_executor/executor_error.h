#pragma once

// The error of every client executor operation: a fixed text and the kind sent in failed events.

#include <cstdint>
#include <string>
#include <system_error>
#include <variant>

#include "relay/bridge_records.h"

namespace velbrin::client_executor {

struct RequestInvalid {
  std::uint8_t room_error = 0;  // the room ledger's one-byte code
};
struct CapabilityUnavailable {};
struct AlreadyAdmitted {};
struct CachedCompletion {};
struct TargetKindMismatch {};
struct WorkspaceUnresolved {
  std::error_code error;
};
struct OutsideCapabilityRoot {};
struct CommandNotApproved {};
struct OperationNotPermitted {};
struct PolicyInvalid {};
struct FileOperationNotApproved {};
struct RuntimeFailure {
  std::string message;
};

using ClientExecutorError =
    std::variant<RequestInvalid, CapabilityUnavailable, AlreadyAdmitted, CachedCompletion, TargetKindMismatch,
                 WorkspaceUnresolved, OutsideCapabilityRoot, CommandNotApproved, OperationNotPermitted,
                 PolicyInvalid, FileOperationNotApproved, RuntimeFailure>;

std::string error_text(const ClientExecutorError& error);
relay::ClientExecutorErrorKind error_kind(const ClientExecutorError& error);
// The message of a failed event: the text, or a runtime failure's own message.
std::string failed_event_message(const ClientExecutorError& error);

}  // namespace velbrin::client_executor
