#pragma once

// Agent Bridge records carried as sealed payload kinds 15 to 19, and their rule checks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "relay/secure_memory.h"

namespace velbrin::relay {

enum class BridgeOperation : std::uint8_t { Execute, ReadFile, WriteFile };
enum class BridgeLocation : std::uint8_t { Workspace, SshTarget };
enum class OutputStream : std::uint8_t { Stdout, Stderr };
enum class ClientExecutorErrorKind : std::uint8_t {
  InvalidRequest,
  CapabilityDenied,
  SpawnFailed,
  TimedOut,
  Cancelled,
  OutputLimit,
  ExecutorLost,
  Internal,
};

struct BridgeCapability {
  std::string capability_id;
  BridgeLocation location = BridgeLocation::Workspace;
  std::string label;
  std::vector<BridgeOperation> operations;
  std::uint64_t max_timeout_ms = 0;
  bool operator==(const BridgeCapability&) const = default;
};

struct BridgeCapabilitySet {
  std::uint16_t protocol_version = 1;
  std::uint64_t capability_seq = 0;
  std::vector<BridgeCapability> capabilities;
  bool operator==(const BridgeCapabilitySet&) const = default;
};

struct BridgeExecuteCommand {
  std::uint16_t protocol_version = 1;
  std::string request_id;
  std::string run_id;
  std::string capability_id;
  std::string cwd_relative;
  std::vector<std::string> argv;
  std::uint64_t timeout_ms = 0;
  bool operator==(const BridgeExecuteCommand&) const = default;
};

struct ExecuteArguments {
  std::string cwd_relative;
  std::vector<std::string> argv;
  bool operator==(const ExecuteArguments&) const = default;
};
struct ReadFileArguments {
  std::string path_relative;
  std::uint64_t max_bytes = 0;
  bool operator==(const ReadFileArguments&) const = default;
};
struct WriteFileArguments {
  std::string path_relative;
  Bytes content;
  bool overwrite = false;
  bool operator==(const WriteFileArguments&) const = default;
};
// Variant index = BridgeOperation.
using BridgeArguments = std::variant<ExecuteArguments, ReadFileArguments, WriteFileArguments>;

struct BridgeOperationRequest {
  std::uint16_t protocol_version = 1;
  std::string request_id;
  std::string run_id;
  std::string capability_id;
  BridgeOperation operation = BridgeOperation::Execute;
  BridgeArguments arguments;
  std::uint64_t timeout_ms = 0;
  bool operator==(const BridgeOperationRequest&) const = default;
};

struct BridgeCompletion {
  std::optional<std::int32_t> exit_code;
  std::optional<std::string> signal;
  Bytes stdout_data;
  Bytes stderr_data;
  // Set by the executor's command runner and carried unchanged.
  bool flag = false;
  std::uint64_t number = 0;
  bool operator==(const BridgeCompletion&) const = default;
};

struct BridgeEventStarted {
  bool operator==(const BridgeEventStarted&) const = default;
};
struct BridgeEventOutput {
  std::uint64_t output_seq = 0;
  OutputStream stream = OutputStream::Stdout;
  Bytes data;
  bool operator==(const BridgeEventOutput&) const = default;
};
struct BridgeEventFailed {
  ClientExecutorErrorKind failure_kind = ClientExecutorErrorKind::Internal;
  std::string message;
  bool operator==(const BridgeEventFailed&) const = default;
};

// Wire: variant index, request_id, run_id, then the variant's fields.
struct BridgeCommandEvent {
  std::string request_id;
  std::string run_id;
  std::variant<BridgeEventStarted, BridgeEventOutput, BridgeCompletion, BridgeEventFailed> body;
  bool operator==(const BridgeCommandEvent&) const = default;
};

struct BridgeReadResult {
  Bytes content;
  bool complete = false;
  bool operator==(const BridgeReadResult&) const = default;
};
struct BridgeWriteResult {
  std::uint64_t written_len = 0;
  bool operator==(const BridgeWriteResult&) const = default;
};
// Variant index = BridgeOperation.
using BridgeOperationResult = std::variant<BridgeCompletion, BridgeReadResult, BridgeWriteResult>;

// Wire: variant index, request_id, run_id, operation, then the variant's fields.
struct BridgeOperationEvent {
  std::string request_id;
  std::string run_id;
  BridgeOperation operation = BridgeOperation::Execute;
  std::variant<BridgeEventStarted, BridgeEventOutput, BridgeOperationResult, BridgeEventFailed> body;
  bool operator==(const BridgeOperationEvent&) const = default;
};

// The host gives up a call it sent: a command that still runs is stopped with its process group.
struct BridgeCancelCall {
  std::string request_id;
  std::string run_id;
  bool operator==(const BridgeCancelCall&) const = default;
};

// A failed record check: a code and, for codes 1 and 2, the field it names.
struct BridgeRecordError {
  enum class Code : std::uint8_t {
    UnsupportedVersion,
    Empty,
    ExceedsLimit,
    UnsafePath,
    NoArguments,
    TimeoutOutOfRange,
    EmptyOutput,
    ZeroSequence,
    NoTermination,
    OperationMismatch,
    FileSizeOutOfBound,
  };
  Code code = Code::UnsupportedVersion;
  std::string_view field;

  bool operator==(const BridgeRecordError&) const = default;
  std::string text() const;
};

// A text of 1 to `limit` bytes without a NUL byte.
bool check_text_limit(std::string_view text, std::size_t limit);

expected<void, BridgeRecordError> check_capability(const BridgeCapability& capability);
expected<void, BridgeRecordError> check_capability_set(const BridgeCapabilitySet& set);
expected<void, BridgeRecordError> check_execute_request(const BridgeExecuteCommand& request);
expected<void, BridgeRecordError> check_cancel_call(const BridgeCancelCall& cancel);
expected<void, BridgeRecordError> check_operation_request(const BridgeOperationRequest& request);
expected<void, BridgeRecordError> check_command_event(const BridgeCommandEvent& event);
expected<void, BridgeRecordError> check_operation_event(const BridgeOperationEvent& event);

}  // namespace velbrin::relay
