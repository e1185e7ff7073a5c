#include "relay/capability_session.h"

#include <sodium.h>

#include <algorithm>

#include "base/overloaded.h"
#include "relay/compact.h"
#include "relay/sealed_payload.h"

namespace velbrin::relay {

namespace {

using Code = AgentBridgeRoomError;

std::array<std::uint8_t, 32> digest_of(const BridgeOperationRequest& request) {
  CompactWriter writer;
  encode_sealed_payload_body(SealedPayload{payload::BridgeFileRequest{request}}, writer);
  std::array<std::uint8_t, 32> digest{};
  crypto_hash_sha256(digest.data(), writer.bytes().data(), writer.bytes().size());
  return digest;
}

bool permitted(const BridgeCapabilitySet& set, const BridgeOperationRequest& request) {
  return std::any_of(
      set.capabilities.begin(), set.capabilities.end(), [&](const BridgeCapability& capability) {
        return capability.capability_id == request.capability_id &&
               capability.max_timeout_ms >= request.timeout_ms &&
               std::find(capability.operations.begin(), capability.operations.end(), request.operation) !=
                   capability.operations.end();
      });
}

bool terminal(const BridgeOperationEvent& event) {
  return std::holds_alternative<BridgeOperationResult>(event.body) ||
         std::holds_alternative<BridgeEventFailed>(event.body);
}

}  // namespace

BridgeOperationRequest general_request(const BridgeExecuteCommand& request) {
  return {request.protocol_version, request.request_id,
          request.run_id,           request.capability_id,
          BridgeOperation::Execute, ExecuteArguments{request.cwd_relative, request.argv},
          request.timeout_ms};
}

BridgeOperationEvent general_event(const BridgeCommandEvent& event) {
  BridgeOperationEvent out{event.request_id, event.run_id, BridgeOperation::Execute, BridgeEventStarted{}};
  std::visit(
      Overloaded{[&](const BridgeCompletion& completion) { out.body = BridgeOperationResult{completion}; },
                 [&](const auto& other) { out.body = other; }},
      event.body);
  return out;
}

BridgeCommandEvent command_event(const BridgeOperationEvent& event) {
  BridgeCommandEvent out{event.request_id, event.run_id, BridgeEventStarted{}};
  std::visit(Overloaded{[&](const BridgeOperationResult& result) {
                          if (const auto* completion = std::get_if<BridgeCompletion>(&result))
                            out.body = *completion;
                        },
                        [&](const auto& other) { out.body = other; }},
             event.body);
  return out;
}

expected<BridgeCapabilitySession, AgentBridgeRoomError> BridgeCapabilitySession::build(
    BridgeCapabilitySet capabilities) {
  if (!check_capability_set(capabilities)) return fail(Code::InvalidPayload);
  return BridgeCapabilitySession(std::move(capabilities));
}

expected<SessionAdmission, AgentBridgeRoomError> BridgeCapabilitySession::admit(
    const BridgeOperationRequest& request) {
  if (closed_) return fail(Code::RoomClosed);
  if (!check_operation_request(request)) return fail(Code::InvalidPayload);
  if (!permitted(capabilities_, request)) return fail(Code::CapabilityNotPermitted);
  auto digest = digest_of(request);
  if (auto known = requests_.find(request.request_id); known != requests_.end()) {
    if (known->second.digest != digest) return fail(Code::RequestIdReused);
    if (!known->second.completion) return SessionInFlight{};
    return SessionReplay{*known->second.completion};
  }
  if (requests_.size() >= kBridgeRememberedRequests && !forget_oldest_completed())
    return fail(Code::RequestLimitReached);
  requests_.emplace(request.request_id, Remembered{request.run_id, request.operation, digest, std::nullopt});
  order_.push_back(request.request_id);
  return SessionAdmitted{};
}

bool BridgeCapabilitySession::forget_oldest_completed() {
  auto oldest = std::find_if(order_.begin(), order_.end(),
                             [&](const std::string& id) { return requests_.at(id).completion.has_value(); });
  if (oldest == order_.end()) return false;
  requests_.erase(*oldest);
  order_.erase(oldest);
  return true;
}

expected<void, AgentBridgeRoomError> BridgeCapabilitySession::record_completion(
    const BridgeOperationEvent& event) {
  if (closed_) return fail(Code::RoomClosed);
  if (!check_operation_event(event)) return fail(Code::InvalidPayload);
  if (!terminal(event)) return fail(Code::EventOrder);
  auto known = requests_.find(event.request_id);
  if (known == requests_.end() || known->second.run_id != event.run_id ||
      known->second.operation != event.operation)
    return fail(Code::ResultMismatch);
  if (!known->second.completion) {
    known->second.completion = event;
    return {};
  }
  if (*known->second.completion == event) return {};
  return fail(Code::RequestIdReused);
}

}  // namespace velbrin::relay
