#include "bridge/engine/host_engine.h"

#include <fmt/format.h>

#include "relay/capability_session.h"
#include "relay/control_codes.h"

namespace velbrin::bridge {
namespace {

using Kind = net::WebSocketEvent::Kind;
namespace control = relay::control;
std::string room_error(std::string_view prefix, relay::AgentBridgeRoomError error) {
  return fmt::format("{}{}", prefix, relay::agent_bridge_room_error_text(error));
}

// The call an event from the executor belongs to; none for anything else.
const std::string* request_id_of(const BridgeEvent& event) {
  if (const auto* execution = std::get_if<event::ExecutionEvent>(&event)) return &execution->event.request_id;
  if (const auto* result = std::get_if<event::FileResult>(&event)) return &result->result.request_id;
  return nullptr;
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
  // The host's reads yield only what an executor sends and the room's end.
  if (auto* announced = std::get_if<event::Capabilities>(&event)) {
    if (announced->sender != *bridge_.joined_client || !relay::check_capability_set(announced->set))
      return fail(std::string("invalid Client capabilities: invalid Agent Bridge payload"));
    std::lock_guard lock(shared_->mutex);
    shared_->room.bind(announced->set, announced->sender);
    return agent_bridge_mcp::BridgeBinding{announced->set};
  }
  if (std::holds_alternative<event::ExecutionEvent>(event))
    return fail(std::string("Agent Bridge received a result before capabilities"));
  if (std::holds_alternative<event::FileResult>(event))
    return fail(std::string("Agent Bridge received a capability result before binding"));
  if (const auto* closed = std::get_if<event::Closed>(&event)) return fail(closed->text);
  // Gone before it announced itself: the next one to join is waited for.
  if (const auto* left = std::get_if<event::ClientLeft>(&event)) {
    if (bridge_.joined_client == left->client) bridge_.joined_client.reset();
    return std::nullopt;
  }
  return fail(std::string("Agent Bridge Host received an unexpected payload"));
}

std::optional<expected<agent_bridge_mcp::BridgeBinding, std::string>> BridgeHostEngine::await_executor() {
  for (;;) {
    if (auto bound = poll_executor(std::chrono::milliseconds::zero())) return bound;
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->executor_wait_given_up) return std::nullopt;
    }
    wait_for_link(bridge_.link);
  }
}

void BridgeHostEngine::give_up_executor_wait() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->executor_wait_given_up = true;
  }
  bridge_.link.wakeup->notify();
}

expected<void, relay::AgentBridgeRoomError> BridgeHostEngine::admit(
    const relay::BridgeOperationRequest& request) {
  std::lock_guard lock(shared_->mutex);
  if (auto admitted = shared_->room.admit(request); !admitted) return admitted;
  shared_->calls.try_emplace(request.request_id);
  return {};
}

void BridgeHostEngine::leave(const std::string& request_id) {
  std::lock_guard lock(shared_->mutex);
  shared_->calls.erase(request_id);
}

expected<void, std::string> BridgeHostEngine::send(const relay::SealedPayload& payload) {
  std::lock_guard lock(*send_mutex_);
  return seal_bridge_request(bridge_, payload);
}

void BridgeHostEngine::route(expected<std::optional<BridgeEvent>, std::string> read) {
  if (!read) {
    shared_->end = RoomEnd{std::move(read.error()), true};
    return;
  }
  if (!*read) return;
  BridgeEvent& event = **read;
  if (const auto* closed = std::get_if<event::Closed>(&event)) {
    shared_->end = RoomEnd{closed->text, true};
    return;
  }
  if (const auto* left = std::get_if<event::ClientLeft>(&event)) {
    if (bridge_.joined_client == left->client)
      shared_->end = RoomEnd{"Client Executor disconnected", true, true};
    return;
  }
  // Past the binding an executor has nothing to send but results.
  const std::string* request_id = request_id_of(event);
  if (!request_id) {
    shared_->end = RoomEnd{"Agent Bridge received duplicate capabilities", false};
    return;
  }
  if (auto call = shared_->calls.find(*request_id); call != shared_->calls.end()) {
    call->second.events.push_back(std::move(event));
    return;
  }
  // No call waits for it: a result for no call in flight ends the room.
  const bool execution = std::holds_alternative<event::ExecutionEvent>(event);
  shared_->end = RoomEnd{
      room_error(execution ? "Agent Bridge result rejected: " : "Agent Bridge capability result rejected: ",
                 relay::AgentBridgeRoomError::ResultMismatch),
      false};
}

expected<std::optional<BridgeEvent>, BridgeHostEngine::RoomEnd> BridgeHostEngine::next_event_of(
    const std::string& request_id, bool at_cancel) {
  std::unique_lock lock(shared_->mutex);
  for (;;) {
    if (auto call = shared_->calls.find(request_id); call != shared_->calls.end()) {
      if (!call->second.events.empty()) {
        BridgeEvent event = std::move(call->second.events.front());
        call->second.events.pop_front();
        return event;
      }
      if (at_cancel && call->second.cancel_due()) return std::nullopt;
    }
    if (shared_->end) return fail(*shared_->end);
    if (shared_->reading) {
      shared_->changed.wait(lock);
      continue;
    }
    read_for_all(lock);
  }
}

// The reader reads the room for every call, without the lock: the others wait for what it hands
// them, or take over when it is done. With nothing there it sleeps until a message, a cancel or
// the room's end wakes it, or the idle ping is due.
void BridgeHostEngine::read_for_all(std::unique_lock<std::mutex>& lock) {
  shared_->reading = true;
  lock.unlock();
  auto read = next_host_bridge_event_until(bridge_, Clock::now());
  if (read && !*read) wait_for_link(bridge_.link);
  lock.lock();
  shared_->reading = false;
  route(std::move(read));
  shared_->changed.notify_all();
}

std::optional<std::string> BridgeHostEngine::await_executor_loss() {
  std::unique_lock lock(shared_->mutex);
  for (;;) {
    if (shared_->end) return shared_->end->text;
    if (shared_->loss_watch_given_up) return std::nullopt;
    if (shared_->reading) {
      shared_->changed.wait(lock);
      continue;
    }
    read_for_all(lock);
  }
}

void BridgeHostEngine::give_up_loss_watch() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->loss_watch_given_up = true;
  }
  shared_->changed.notify_all();
  bridge_.link.wakeup->notify();
}

bool BridgeHostEngine::forget_executor() {
  std::lock_guard lock(shared_->mutex);
  shared_->loss_watch_given_up = false;
  shared_->executor_wait_given_up = false;
  bridge_.joined_client.reset();
  if (shared_->end && !shared_->end->room_open) return false;
  shared_->end.reset();
  return true;
}

expected<relay::ExecuteCallResult, std::string> BridgeHostEngine::run_bridge_request(
    const agent_bridge_mcp::BridgeBinding&, const relay::BridgeExecuteCommand& request) {
  if (auto admitted = admit(relay::general_request(request)); !admitted)
    return fail(room_error("Agent Bridge request rejected: ", admitted.error()));

  // The room cannot carry the call any more: an admitted call ends with the unknown outcome.
  auto lost = [&](std::string text) -> expected<relay::ExecuteCallResult, std::string> {
    std::optional<relay::ExecuteCallResult> unknown;
    {
      std::lock_guard lock(shared_->mutex);
      unknown = shared_->room.lose_room();
    }
    if (unknown) return std::move(*unknown);
    return fail(std::move(text));
  };
  auto carried = [&]() -> expected<relay::ExecuteCallResult, std::string> {
    if (!bridge_.joined_client)
      return lost("Agent Bridge send failed: Agent Bridge Executor is not connected");
    if (auto sent = send(relay::payload::BridgeExecuteRequest{request}); !sent)
      return lost("Agent Bridge send failed: " + sent.error());
    for (;;) {
      if (take_cancel(request.request_id)) {
        if (auto sent = send(relay::payload::BridgeCancelRequest{{request.request_id, request.run_id}});
            !sent)
          return lost("Agent Bridge send failed: " + sent.error());
      }
      auto next = next_event_of(request.request_id, true);
      if (!next) {
        if (next.error().lost) return lost("Agent Bridge closed without a pending result");
        return fail(std::move(next.error().text));
      }
      if (!*next) continue;
      auto* execution = std::get_if<event::ExecutionEvent>(&**next);
      if (!execution) return fail(std::string("Agent Bridge received an unexpected capability result"));
      std::lock_guard lock(shared_->mutex);
      auto taken = shared_->room.take_event(execution->event, execution->sender);
      if (!taken) return fail(room_error("Agent Bridge result rejected: ", taken.error()));
      if (*taken) return std::move(**taken);
    }
  };
  auto outcome = carried();
  leave(request.request_id);
  return outcome;
}

void BridgeHostEngine::cancel_call(const std::string& request_id) {
  {
    std::lock_guard lock(shared_->mutex);
    auto call = shared_->calls.find(request_id);
    if (call == shared_->calls.end()) return;
    call->second.cancelled = true;
  }
  // The call may be waiting for the others or reading the room for them.
  shared_->changed.notify_all();
  bridge_.link.wakeup->notify();
}

bool BridgeHostEngine::take_cancel(const std::string& request_id) {
  std::lock_guard lock(shared_->mutex);
  auto call = shared_->calls.find(request_id);
  if (call == shared_->calls.end() || !call->second.cancel_due()) return false;
  call->second.cancel_sent = true;
  return true;
}

expected<void, std::string> BridgeHostEngine::close_room() {
  {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->end) shared_->end = RoomEnd{"Agent Bridge Host closed the room", true};
  }
  shared_->changed.notify_all();
  bridge_.link.wakeup->notify();
  return close_bridge_room(bridge_);
}

expected<relay::BridgeOperationEvent, std::string> BridgeHostEngine::send_capability_call(
    const agent_bridge_mcp::BridgeBinding&, const relay::BridgeOperationRequest& request) {
  if (auto admitted = admit(request); !admitted)
    return fail(room_error("Agent Bridge capability call rejected: ", admitted.error()));
  auto carried = [&]() -> expected<relay::BridgeOperationEvent, std::string> {
    if (!bridge_.joined_client) return fail(std::string("Agent Bridge Executor is not connected"));
    if (auto sent = send(relay::payload::BridgeFileRequest{request}); !sent) return fail(sent.error());
    for (;;) {
      auto next = next_event_of(request.request_id, false);
      if (!next) return fail(std::move(next.error().text));
      if (!*next) continue;
      auto* result = std::get_if<event::FileResult>(&**next);
      if (!result) return fail(std::string("Agent Bridge received an unexpected payload"));
      std::lock_guard lock(shared_->mutex);
      auto taken = shared_->room.take_report(result->result, result->sender);
      if (!taken) return fail(room_error("Agent Bridge capability result rejected: ", taken.error()));
      if (*taken) return std::move(**taken);
    }
  };
  auto outcome = carried();
  leave(request.request_id);
  return outcome;
}

expected<agent_bridge_mcp::BridgeBinding, std::string> await_bridge_executor(BridgeHostEngine& engine) {
  for (;;) {
    if (auto bound = engine.poll_executor(std::chrono::hours(1))) return std::move(*bound);
  }
}

}  // namespace velbrin::bridge
