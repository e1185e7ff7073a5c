#include "relay/host_room.h"

#include <algorithm>

#include "relay/capability_session.h"

namespace velbrin::relay {

namespace {

using Code = AgentBridgeRoomError;

constexpr std::uint64_t kResultLimit = 131072;
constexpr std::uint64_t kWriteLimit = 32768;

bool offered(const std::optional<BridgeCapabilitySet>& set, const BridgeOperationRequest& request) {
  if (!set) return false;
  return std::any_of(set->capabilities.begin(), set->capabilities.end(), [&](const BridgeCapability& c) {
    return c.capability_id == request.capability_id && c.max_timeout_ms >= request.timeout_ms &&
           std::find(c.operations.begin(), c.operations.end(), request.operation) != c.operations.end();
  });
}

std::uint64_t result_limit(const BridgeOperationRequest& request) {
  if (const auto* read = std::get_if<ReadFileArguments>(&request.arguments)) return read->max_bytes;
  if (const auto* write = std::get_if<WriteFileArguments>(&request.arguments)) return write->content.size();
  return kResultLimit;
}

bool starts_with(const Bytes& whole, const Bytes& prefix) {
  return whole.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

}  // namespace

bool may_run_beside(BridgeOperation next, const std::vector<BridgeOperation>& pending) {
  if (pending.empty()) return true;
  if (next != BridgeOperation::ReadFile || pending.size() >= kBridgeConcurrentReads) return false;
  return std::all_of(pending.begin(), pending.end(),
                     [](BridgeOperation operation) { return operation == BridgeOperation::ReadFile; });
}

void BridgeHostRoom::bind(BridgeCapabilitySet capabilities, ShareId executor) {
  capabilities_ = std::move(capabilities);
  executor_ = executor;
}

expected<void, AgentBridgeRoomError> BridgeHostRoom::admit(const BridgeOperationRequest& request) {
  if (closed_) return fail(Code::RoomClosed);
  if (!check_operation_request(request)) return fail(Code::InvalidPayload);
  if (!offered(capabilities_, request)) return fail(Code::CapabilityNotPermitted);
  if (!request_ids_.begin(request.request_id)) return fail(Code::RequestIdUsed);
  std::vector<BridgeOperation> operations;
  for (const Pending& pending : pending_) operations.push_back(pending.operation);
  if (!may_run_beside(request.operation, operations)) {
    request_ids_.forget(request.request_id);
    return fail(Code::RequestPending);
  }
  pending_.push_back(Pending{request.run_id, request.request_id, request.operation, result_limit(request)});
  return {};
}

expected<void, AgentBridgeRoomError> BridgeHostRoom::admit_execute(const BridgeExecuteCommand& request) {
  return admit(general_request(request));
}

expected<void, AgentBridgeRoomError> BridgeHostRoom::check_sender(const ShareId& sender) const {
  if (closed_) return fail(Code::RoomClosed);
  if (!executor_ || *executor_ != sender) return fail(Code::ForeignResult);
  return {};
}

std::vector<BridgeHostRoom::Pending>::iterator BridgeHostRoom::find(const std::string& request_id) {
  return std::find_if(pending_.begin(), pending_.end(),
                      [&](const Pending& pending) { return pending.request_id == request_id; });
}

expected<std::optional<BridgeOperationEvent>, AgentBridgeRoomError> BridgeHostRoom::take_report(
    const BridgeOperationEvent& event, const ShareId& sender) {
  if (auto ok = check_sender(sender); !ok) return fail(ok.error());
  if (!check_operation_event(event)) return fail(Code::InvalidPayload);
  const auto found = find(event.request_id);
  if (found == pending_.end() || found->operation == BridgeOperation::Execute)
    return fail(Code::ResultMismatch);
  auto& pending = *found;
  if (event.run_id != pending.run_id || event.operation != pending.operation)
    return fail(Code::ResultMismatch);
  if (std::holds_alternative<BridgeEventStarted>(event.body)) {
    if (pending.started) return fail(Code::EventOrder);
    pending.started = true;
    return std::nullopt;
  }
  if (std::holds_alternative<BridgeEventOutput>(event.body) || !pending.started)
    return fail(Code::EventOrder);
  if (const auto* result = std::get_if<BridgeOperationResult>(&event.body)) {
    if (pending.operation == BridgeOperation::ReadFile) {
      const auto* read = std::get_if<BridgeReadResult>(result);
      if (!read) return fail(Code::CompletionMismatch);
      if (read->content.size() > pending.result_limit || read->content.size() > kResultLimit)
        return fail(Code::OutputTooLarge);
    } else {
      const auto* write = std::get_if<BridgeWriteResult>(result);
      if (!write || write->written_len > kWriteLimit || write->written_len != pending.result_limit)
        return fail(Code::CompletionMismatch);
    }
  }
  settle(found);
  return std::optional(event);
}

expected<std::optional<ExecuteCallResult>, AgentBridgeRoomError> BridgeHostRoom::take_event(
    const BridgeCommandEvent& event, const ShareId& sender) {
  if (auto ok = check_sender(sender); !ok) return fail(ok.error());
  if (!check_command_event(event)) return fail(Code::InvalidPayload);
  const auto found = find(event.request_id);
  if (found == pending_.end()) return fail(Code::ResultMismatch);
  if (found->operation != BridgeOperation::Execute) return fail(Code::InvalidPayload);
  if (event.run_id != found->run_id) return fail(Code::ResultMismatch);
  auto& pending = *found;
  if (std::holds_alternative<BridgeEventStarted>(event.body)) {
    if (pending.started) return fail(Code::EventOrder);
    pending.started = true;
    return std::nullopt;
  }
  if (const auto* output = std::get_if<BridgeEventOutput>(&event.body)) {
    if (!pending.started || output->output_seq != pending.next_sequence) return fail(Code::EventOrder);
    if (pending.stdout_data.size() + pending.stderr_data.size() + output->data.size() > kResultLimit)
      return fail(Code::OutputTooLarge);
    auto& sink = output->stream == OutputStream::Stdout ? pending.stdout_data : pending.stderr_data;
    sink.insert(sink.end(), output->data.begin(), output->data.end());
    ++pending.next_sequence;
    return std::nullopt;
  }
  ExecuteCallResult result{pending.run_id, pending.request_id, ExecuteOutcomeUnknown{}};
  if (const auto* completion = std::get_if<BridgeCompletion>(&event.body)) {
    if (!pending.started) return fail(Code::EventOrder);
    if (!starts_with(completion->stdout_data, pending.stdout_data) ||
        !starts_with(completion->stderr_data, pending.stderr_data))
      return fail(Code::CompletionMismatch);
    result.outcome = *completion;
  } else {
    const auto& failed = std::get<BridgeEventFailed>(event.body);
    if (failed.failure_kind != ClientExecutorErrorKind::ExecutorLost) result.outcome = failed;
  }
  settle(found);
  return std::optional(std::move(result));
}

void BridgeHostRoom::settle(std::vector<Pending>::iterator pending) {
  request_ids_.finish(pending->request_id);
  pending_.erase(pending);
}

std::optional<ExecuteCallResult> BridgeHostRoom::lose_room() {
  closed_ = true;
  const auto execute = std::find_if(pending_.begin(), pending_.end(), [](const Pending& pending) {
    return pending.operation == BridgeOperation::Execute;
  });
  if (execute == pending_.end()) return std::nullopt;
  ExecuteCallResult result{execute->run_id, execute->request_id, ExecuteOutcomeUnknown{}};
  settle(execute);
  return result;
}

}  // namespace velbrin::relay
