#include "broker/relay.h"

#include <algorithm>

#include "broker/event_log.h"

namespace velbrin::broker {
namespace {

using Code = ControlErrorCode;

void close_room_of_host(BrokerShared& shared, std::uint64_t host, const ShareId& sid) {
  auto closed = with_state(shared, [&](BrokerState& state) {
    return close_host_room(state, host, sid, CloseReason::RelayBackpressure, Clock::now());
  });
  if (closed) publish_room_closed(shared, *closed);
}

void send_error(BrokerShared& shared, std::uint64_t target, Code code) {
  send_control(shared, ControlDelivery{ControlAction::Send, error_message(code), target});
}

void handle_disconnects(BrokerShared& shared, const RelayPlan& plan, std::vector<std::uint64_t>& closed) {
  // Named copies, not a structured binding: clang 14 cannot capture a binding in a lambda.
  for (const auto& disconnect : plan.disconnects) {
    const std::uint64_t conn_id = disconnect.first;
    const ControlErrorCode code = disconnect.second;
    closed.push_back(conn_id);
    const auto role = with_state(shared, [&](BrokerState& state) -> std::optional<JoinerOf> {
      const ConnEntry* entry = find_connection(state, conn_id);
      if (entry == nullptr) return std::nullopt;
      if (const auto* joiner = std::get_if<JoinerOf>(&entry->role)) return *joiner;
      return std::nullopt;
    });
    if (auto failure = bootstrap_failure_of(code); failure && role) {
      shared.counters.add_bootstrap(*failure);
      write_broker_event(event::BootstrapFailed{role->sid, role->client_id, *failure});
    }
    if (reports_violation(code)) {
      shared.counters.add_protocol_error(code);
      write_broker_event(event::ProtocolViolationDisconnect{conn_id, code});
    }
    disconnect_connection(shared, conn_id, code, CloseReason::RelayBackpressure);
  }
}

// Returns false when the rest of the plan's deliveries are to be dropped.
bool handle_full(BrokerShared& shared, const Delivery& d, std::vector<std::uint64_t>& closed) {
  record_backpressure(shared, d.target, static_cast<BackpressureAction>(d.on_full));
  switch (d.on_full) {
    case OnFull::Disconnect:
      closed.push_back(d.target);
      disconnect_connection(shared, d.target, Code::SlowConsumer, CloseReason::RelayBackpressure);
      return true;
    case OnFull::RejectSource:
      send_error(shared, d.origin, Code::HostCongested);
      return true;
    case OnFull::CloseRoom:
      close_room_of_host(shared, d.room_host, d.sid);
      return false;
    case OnFull::AbortAttachment: {
      auto taken = with_state(shared, [&](BrokerState& state) -> std::optional<AbortedTransfer> {
        auto room = state.rooms.find(d.sid);
        if (room == state.rooms.end()) return std::nullopt;
        return take_joiner_transfer(room->second, d.client_id, true, d.transfer_id, d.full_reason,
                                    d.full_code, d.origin, Clock::now());
      });
      if (!taken) {
        send_error(shared, d.origin, d.full_code);
        return true;
      }
      if (taken->error_code) send_error(shared, taken->error_recipient, *taken->error_code);
      notify_transfer_aborted(shared, *taken);
      return true;
    }
  }
  return true;
}

void budget_exhausted(BrokerShared& shared, std::uint64_t conn_id, const relay::SealedRoute& route) {
  auto taken = with_state(
      shared, [&](BrokerState& state) { return abort_host_transfer(state, conn_id, route, Clock::now()); });
  if (taken) {
    record_backpressure(shared, conn_id, BackpressureAction::AbortAttachment);
    send_error(shared, taken->error_recipient, Code::SlowConsumer);
    notify_transfer_aborted(shared, *taken);
    return;
  }
  struct Target {
    RoleIndex role = RoleIndex::Unknown;
    ShareId sid;
    std::uint64_t host = 0;
    RoomKind kind = RoomKind::LiveShare;
  };
  const Target target = with_state(shared, [&](BrokerState& state) {
    Target t;
    const ConnEntry* entry = find_connection(state, conn_id);
    if (entry == nullptr) return t;
    if (const auto* host = std::get_if<HostOf>(&entry->role)) {
      t.role = RoleIndex::Host;
      t.sid = host->sid;
      t.host = conn_id;
    } else if (const auto* joiner = std::get_if<JoinerOf>(&entry->role)) {
      t.role = RoleIndex::Joiner;
      t.sid = joiner->sid;
      if (auto room = state.rooms.find(joiner->sid); room != state.rooms.end()) {
        t.host = room->second.host_conn_id;
        t.kind = room->second.kind;
      }
    } else {
      t.role = RoleIndex::Unauthenticated;
    }
    return t;
  });
  if (target.role == RoleIndex::Host ||
      (target.role == RoleIndex::Joiner && target.kind == RoomKind::AgentBridge)) {
    record_backpressure(shared, conn_id, BackpressureAction::CloseRoom);
    close_room_of_host(shared, target.host, target.sid);
  } else if (target.role == RoleIndex::Joiner) {
    record_backpressure(shared, conn_id, BackpressureAction::RejectSource);
    send_error(shared, conn_id, Code::RateLimited);
  }
}

}  // namespace

void carry_out_plan(BrokerShared& shared, RelayPlan plan, WakeBatch& wakes) {
  log_attachment_progress(shared.counters, plan.offered, plan.completed);
  if (!plan.replies.empty()) {
    std::vector<ControlDelivery> replies;
    for (const auto& [target, code] : plan.replies)
      replies.push_back({ControlAction::Send, error_message(code), target});
    send_control_batch(shared, std::move(replies));
  }
  for (const auto& aborted : plan.aborted) notify_transfer_aborted(shared, aborted);
  std::vector<std::uint64_t> closed;
  handle_disconnects(shared, plan, closed);
  // Offers never wait, so a run of them shares one hold of the `outbound` lock; a refused offer
  // is resolved outside it before the run goes on.
  auto& deliveries = plan.deliveries;
  std::size_t next = 0;
  while (next < deliveries.size()) {
    std::optional<std::size_t> refused;
    {
      std::lock_guard lock(shared.outbound_mutex);
      for (; next < deliveries.size(); ++next) {
        Delivery& d = deliveries[next];
        if (std::find(closed.begin(), closed.end(), d.target) != closed.end()) continue;
        auto it = shared.outbound.find(d.target);
        const bool queued = it != shared.outbound.end() &&
                            (d.marker ? it->second.enqueue_bootstrap_done(d.sid, d.client_id, wakes)
                                      : it->second.enqueue_frame(d.frame, d.lane, wakes));
        if (!queued) {
          // A connection whose task already ended, or whose handle its departure already took,
          // leaves through that departure (a host's room then waits for its resume); treating it
          // as a slow consumer would close the room.
          if (it == shared.outbound.end() || it->second.receiver_gone()) continue;
          refused = next++;
          break;
        }
        if (!d.marker) {
          const std::uint64_t length = d.frame->bytes.size();
          shared.counters.add_relayed(d.direction, length);
          d.traffic->add(d.direction, length);
        }
      }
    }
    if (!refused) break;
    Delivery& d = deliveries[*refused];
    if (d.marker) {
      closed.push_back(d.target);
      disconnect_connection(shared, d.target, Code::SlowConsumer, CloseReason::RelayBackpressure);
      continue;
    }
    d.frame.reset();
    if (!handle_full(shared, d, closed)) return;
  }
}

HandlerOutcome relay_sealed_frame(BrokerShared& shared, std::uint64_t conn_id,
                                  std::vector<std::uint8_t> payload, WakeBatch& wakes) {
  std::lock_guard gate(shared.relay_gate);
  auto envelope = relay::decode_sealed_route(payload);
  if (!envelope) {
    const Code code = relay_error_code(envelope.error());
    if (code == Code::AttachmentTooLarge) {
      send_error(shared, conn_id, code);
      return HandlerOutcome::proceed();
    }
    return HandlerOutcome::violation(code);
  }
  FramePtr frame = reserve_relay_bytes(std::move(payload), shared.relay_budget);
  if (!frame) {
    budget_exhausted(shared, conn_id, envelope->route);
    return HandlerOutcome::proceed();
  }
  auto decision = with_state(shared, [&](BrokerState& state) {
    return check_relay_route(state, conn_id, *envelope, frame, Clock::now());
  });
  frame.reset();
  if (!decision) {
    if (!decision.error().fatal) {
      send_error(shared, conn_id, decision.error().code);
      return HandlerOutcome::proceed();
    }
    return HandlerOutcome::violation(decision.error().code);
  }
  carry_out_plan(shared, std::move(*decision), wakes);
  return HandlerOutcome::proceed();
}

}  // namespace velbrin::broker
