#include "agent_bridge/host_engine.h"

#include <fmt/format.h>

#include "relay/control_codes.h"

namespace velbrin::agent_bridge {
namespace {

using Kind = net::WebSocketEvent::Kind;
namespace control = relay::control;
using namespace std::chrono_literals;

// How often a running command's call looks whether the client gave it up.
constexpr auto kCancelCheck = 50ms;

std::string room_error(std::string_view prefix, relay::AgentBridgeRoomError error) {
  return fmt::format("{}{}", prefix, relay::agent_bridge_room_error_text(error));
}

}  // namespace

expected<bool, std::string> BridgeHostEngine::wait_for_join(Clock::time_point until) {
  while (!bridge_.joined_client) {
    auto read = read_broker_message(bridge_.link, until);
    if (!read) return fail(read.error());
    if (!*read) return false;
    const auto& message = **read;
    if (message.kind == Kind::Closed) return fail(std::string("Agent Bridge Broker closed the room"));
    // Sealed frames before anyone joined cannot be for this room's executor: dropped unopened.
    if (message.kind != Kind::Text) continue;
    auto parsed = relay::parse_control_message(
        std::string_view(reinterpret_cast<const char*>(message.data.data()), message.data.size()));
    if (!parsed) return fail(std::string("Agent Bridge Broker sent invalid control data"));
    if (auto* joined = std::get_if<control::ViewerJoined>(&*parsed)) {
      if (joined->sid == bridge_.room_id) bridge_.joined_client = joined->client_id;
    } else if (auto* closed = std::get_if<control::Closed>(&*parsed)) {
      if (closed->sid == bridge_.room_id)
        return fail(fmt::format("Agent Bridge room closed: {}", relay::display_name(closed->reason)));
    } else if (auto* error = std::get_if<control::Error>(&*parsed)) {
      return fail(fmt::format("Agent Bridge Broker error: {}", relay::display_name(error->code)));
    } else if (std::holds_alternative<control::Ping>(*parsed)) {
      if (auto sent = send_broker_control(bridge_.link, control::Pong{}); !sent) return fail(sent.error());
    }
  }
  return true;
}

std::optional<expected<agent_bridge_mcp::BridgeBinding, std::string>> BridgeHostEngine::poll_executor(
    std::chrono::milliseconds wait) {
  const auto until = Clock::now() + wait;
  auto joined = wait_for_join(until);
  if (!joined) return fail(joined.error());
  if (!*joined) return std::nullopt;
  auto next = next_host_bridge_event_until(bridge_, until);
  if (!next) return fail(next.error());
  if (!*next) return std::nullopt;
  auto& event = **next;
  if (auto* announced = std::get_if<event::Capabilities>(&event)) {
    if (announced->sender != *bridge_.joined_client || !relay::check_capability_set(announced->set))
      return fail(std::string("invalid Client capabilities: invalid Agent Bridge payload"));
    room_.bind(announced->set, announced->sender);
    return agent_bridge_mcp::BridgeBinding{announced->set};
  }
  if (std::holds_alternative<event::ExecuteRequest>(event))
    return fail(std::string("Agent Bridge Host received its own request"));
  if (std::holds_alternative<event::FileRequest>(event))
    return fail(std::string("Agent Bridge Host received its own capability request"));
  if (std::holds_alternative<event::ExecutionEvent>(event))
    return fail(std::string("Agent Bridge received a result before capabilities"));
  if (std::holds_alternative<event::FileResult>(event))
    return fail(std::string("Agent Bridge received a capability result before binding"));
  if (const auto* closed = std::get_if<event::Closed>(&event)) return fail(closed->text);
  return fail(std::string("Agent Bridge Host received an unexpected payload"));
}

expected<relay::ExecuteCallResult, std::string> BridgeHostEngine::run_bridge_request(
    const agent_bridge_mcp::BridgeBinding&, const relay::BridgeExecuteCommand& request) {
  if (auto admitted = room_.admit_execute(request); !admitted)
    return fail(room_error("Agent Bridge request rejected: ", admitted.error()));

  // The room cannot carry the call any more: an admitted call ends with the unknown outcome.
  auto lost = [&](std::string text) -> expected<relay::ExecuteCallResult, std::string> {
    if (auto unknown = room_.lose_room()) return std::move(*unknown);
    return fail(std::move(text));
  };
  if (!bridge_.joined_client) return lost("Agent Bridge send failed: Agent Bridge Executor is not connected");
  if (auto sent = seal_bridge_request(bridge_, relay::payload::BridgeExecuteRequest{request}); !sent)
    return lost("Agent Bridge send failed: " + sent.error());

  bool cancel_sent = false;
  for (;;) {
    if (!cancel_sent && is_cancelled(request.request_id)) {
      if (auto sent = seal_bridge_request(
              bridge_, relay::payload::BridgeCancelRequest{{request.request_id, request.run_id}});
          !sent)
        return lost("Agent Bridge send failed: " + sent.error());
      cancel_sent = true;
    }
    auto next = next_host_bridge_event_until(bridge_, Clock::now() + kCancelCheck);
    if (!next) return lost("Agent Bridge closed without a pending result");
    if (!*next) continue;
    auto& event = **next;
    if (auto* execution = std::get_if<event::ExecutionEvent>(&event)) {
      auto taken = room_.take_event(execution->event, execution->sender);
      if (!taken) return fail(room_error("Agent Bridge result rejected: ", taken.error()));
      if (*taken) return std::move(**taken);
      continue;
    }
    if (std::holds_alternative<event::Closed>(event))
      return lost("Agent Bridge closed without a pending result");
    if (std::holds_alternative<event::Capabilities>(event))
      return fail(std::string("Agent Bridge received duplicate capabilities"));
    if (std::holds_alternative<event::ExecuteRequest>(event))
      return fail(std::string("Agent Bridge Host received its own request"));
    if (std::holds_alternative<event::FileRequest>(event))
      return fail(std::string("Agent Bridge Host received its own capability request"));
    return fail(std::string("Agent Bridge received an unexpected capability result"));
  }
}

void BridgeHostEngine::cancel_call(const std::string& request_id) {
  std::lock_guard lock(cancel_->mutex);
  cancel_->request_id = request_id;
}

bool BridgeHostEngine::is_cancelled(const std::string& request_id) const {
  std::lock_guard lock(cancel_->mutex);
  return cancel_->request_id == request_id;
}

expected<relay::BridgeOperationEvent, std::string> BridgeHostEngine::send_capability_call(
    const agent_bridge_mcp::BridgeBinding&, const relay::BridgeOperationRequest& request) {
  if (auto admitted = room_.admit(request); !admitted)
    return fail(room_error("Agent Bridge capability call rejected: ", admitted.error()));
  if (!bridge_.joined_client) return fail(std::string("Agent Bridge Executor is not connected"));
  if (auto sent = seal_bridge_request(bridge_, relay::payload::BridgeFileRequest{request}); !sent)
    return fail(sent.error());
  for (;;) {
    auto next = next_host_bridge_event(bridge_);
    if (!next) return fail(next.error());
    auto& event = *next;
    if (auto* result = std::get_if<event::FileResult>(&event)) {
      auto taken = room_.take_report(result->result, result->sender);
      if (!taken) return fail(room_error("Agent Bridge capability result rejected: ", taken.error()));
      if (*taken) return std::move(**taken);
      continue;
    }
    if (auto* closed = std::get_if<event::Closed>(&event)) return fail(closed->text);
    if (std::holds_alternative<event::FileRequest>(event))
      return fail(std::string("Agent Bridge Host received its own capability request"));
    return fail(std::string("Agent Bridge received an unexpected payload"));
  }
}

expected<agent_bridge_mcp::BridgeBinding, std::string> await_bridge_executor(BridgeHostEngine& engine) {
  for (;;) {
    if (auto bound = engine.poll_executor(std::chrono::hours(1))) return std::move(*bound);
  }
}

}  // namespace velbrin::agent_bridge
