/*
 * Carries out the broker's control side: it opens and joins rooms, turns state changes into
 * control messages and queues them at the target connections. A change is made under the state
 * lock and yields an outcome; the outcome is logged, converted into deliveries and passed to
 * `send_control_batch`. A target whose queue refuses a message is removed there, and that removal
 * can produce further deliveries for the same batch. The state lock may be held while the outbound
 * lock is taken, as `handle_join` does, so the reverse nesting would risk a deadlock.
 */
#include "broker/delivery.h"

#include "broker/event_log.h"

namespace velbrin::broker {
namespace {

namespace control = relay::control;
using Code = ControlErrorCode;

ControlDelivery send(relay::ControlWireV1 message, std::uint64_t target) {
  return {ControlAction::Send, std::move(message), target};
}
ControlDelivery send_then_close(relay::ControlWireV1 message, std::uint64_t target) {
  return {ControlAction::SendThenClose, std::move(message), target};
}

relay::ControlWireV1 closed_message(const ShareId& sid, CloseReason reason) {
  control::Closed closed;
  closed.sid = sid;
  closed.reason = reason;
  return closed;
}

relay::ControlWireV1 presence_message(const ShareId& sid, const std::vector<ClientPresence>& presence) {
  control::PresenceChanged message;
  message.sid = sid;
  message.clients = presence;
  return message;
}

relay::ControlWireV1 aborted_message(const AbortedTransfer& a) {
  control::AttachmentAborted message;
  message.sid = a.sid;
  message.client_id = a.client_id;
  message.transfer_id = a.transfer_id;
  message.reason = a.reason;
  return message;
}

// False means that the connection has no handle or that its queue refused the item; the caller
// must then deliver the message another way.
bool offer_control_to(BrokerShared& shared, std::uint64_t conn_id, ControlItem item) {
  std::lock_guard lock(shared.outbound_mutex);
  auto it = shared.outbound.find(conn_id);
  return it != shared.outbound.end() && it->second.offer_control(std::move(item));
}

// Extracting under the lock lets just one caller obtain the handle; a later one gets nullopt. The
// handle is moved out, so it is destroyed in the caller after the outbound lock has been released.
std::optional<ConnHandle> take_handle(BrokerShared& shared, std::uint64_t conn_id) {
  std::lock_guard lock(shared.outbound_mutex);
  auto node = shared.outbound.extract(conn_id);
  if (node.empty()) return std::nullopt;
  return std::move(node.mapped());
}

}  // namespace

relay::ControlWireV1 error_message(ControlErrorCode code) {
  control::Error error;
  error.code = code;
  return error;
}

// Order matters for the host of a departed joiner: it hears of the aborted transfer first, then
// that the viewer left. With an aborted transfer and two recipients, the list has 1 + 1 + 2 = 4
// entries. A suspended host gets no message itself, only its removed joiners do. An outcome of
// another kind yields an empty list.
std::vector<ControlDelivery> outcome_deliveries(DepartureOutcome outcome) {
  std::vector<ControlDelivery> out;
  if (auto* left = std::get_if<JoinerLeft>(&outcome)) {
    if (left->aborted) out.push_back(send(aborted_message(*left->aborted), left->host_conn_id));
    control::ViewerLeft viewer_left;
    viewer_left.sid = left->sid;
    viewer_left.client_id = left->client_id;
    out.push_back(send(viewer_left, left->host_conn_id));
    for (auto target : left->recipients)
      out.push_back(send(presence_message(left->sid, left->presence), target));
  } else if (auto* suspended = std::get_if<HostSuspended>(&outcome)) {
    for (auto target : suspended->removed_joiners) {
      out.push_back(send_then_close(closed_message(suspended->sid, CloseReason::HostDisconnected), target));
    }
  } else if (auto* closed = std::get_if<RoomClosed>(&outcome)) {
    out = closed_room_deliveries(closed->room);
  }
  return out;
}

// Everyone in the room is told the same reason and closed after the message, the host first.
std::vector<ControlDelivery> closed_room_deliveries(const ClosedRoom& room) {
  std::vector<ControlDelivery> out;
  out.push_back(send_then_close(closed_message(room.sid, room.reason), room.host_conn_id));
  for (auto target : room.joiner_conn_ids)
    out.push_back(send_then_close(closed_message(room.sid, room.reason), target));
  return out;
}

std::vector<ControlDelivery> presence_deliveries(const PresenceBroadcast& broadcast) {
  std::vector<ControlDelivery> out;
  for (auto target : broadcast.recipients)
    out.push_back(send(presence_message(broadcast.sid, broadcast.presence), target));
  return out;
}

// The reason is fixed to HostDisconnected for the old host connection and the joiners removed with
// it.
std::vector<ControlDelivery> displacement_deliveries(const ShareId& sid, std::uint64_t old_host,
                                                     const std::vector<std::uint64_t>& removed_joiners) {
  std::vector<ControlDelivery> out;
  out.push_back(send_then_close(closed_message(sid, CloseReason::HostDisconnected), old_host));
  for (auto target : removed_joiners)
    out.push_back(send_then_close(closed_message(sid, CloseReason::HostDisconnected), target));
  return out;
}

void send_control(BrokerShared& shared, ControlDelivery delivery) {
  std::vector<ControlDelivery> list;
  list.push_back(std::move(delivery));
  send_control_batch(shared, std::move(list));
}

// Must be called without the state lock or the outbound lock held, since it takes both, one after
// the other. The loop ends because a target adds deliveries only after its handle was taken out of
// the map, and without a handle it is skipped from then on. For example, three deliveries where
// the second hits a joiner with a full queue, no transfer and two recipients grow to six: one
// viewer-left message and two presence lists are added.
void send_control_batch(BrokerShared& shared, std::vector<ControlDelivery> deliveries) {
  // Departures of disconnected targets append their own messages, so walk by index.
  for (std::size_t i = 0; i < deliveries.size(); ++i) {
    const std::uint64_t target = deliveries[i].target;
    // Has to come before the message is moved into the queue below. An error counts here even when
    // its target can no longer take it.
    if (const auto* error = std::get_if<relay::control::Error>(&deliveries[i].message)) {
      shared.counters.add_protocol_error(error->code);
    }
    bool queued = false;
    bool leaving = true;  // without a handle, its departure has taken it
    {
      std::lock_guard lock(shared.outbound_mutex);
      if (auto it = shared.outbound.find(target); it != shared.outbound.end()) {
        queued =
            it->second.offer_control(ControlItem{deliveries[i].action, std::move(deliveries[i].message)});
        // A refusal by a connection that is still receiving means that its queue is full; that is
        // the one case which goes on to the disconnect below.
        leaving = !queued && it->second.receiver_gone();
      }
    }
    // A connection already leaving is removed by its own departure, with its own reason.
    if (queued || leaving) continue;
    // Recorded before the removal, while the state can still tell the role of the connection.
    record_backpressure(shared, target, BackpressureAction::Disconnect);
    auto handle = take_handle(shared, target);
    // The outbound lock was released in between, so another task may have taken the handle; the
    // removal is then left to that task.
    if (!handle) continue;
    handle.reset();
    auto outcome = with_state(shared, [&](BrokerState& state) {
      return remove_connection(state, target, CloseReason::RelayBackpressure, Clock::now());
    });
    log_departure(shared.counters, outcome);
    // Appending may reallocate the vector, so no reference into `deliveries` may be kept across
    // this line.
    for (auto& more : outcome_deliveries(std::move(outcome))) deliveries.push_back(std::move(more));
  }
}

// Takes the state lock for the role lookup, so the caller must not hold it.
void record_backpressure(BrokerShared& shared, std::uint64_t conn_id, BackpressureAction action) {
  const RoleIndex role = with_state(shared, [&](BrokerState& state) { return lookup_role(state, conn_id); });
  shared.counters.add_backpressure(action, role);
  write_broker_event(event::BackpressureActionEvent{conn_id, action, role});
}

// Call it while the connection is still registered, or its role is unknown and a bootstrap failure
// goes uncounted. SnapshotInvalid from a joiner moves the bootstrap and protocol error counters
// and writes both events; BootstrapTimeout from a joiner writes only the bootstrap event. For a
// connection that is not a joiner, the bootstrap part is skipped.
void record_protocol_error(BrokerShared& shared, std::uint64_t conn_id, ControlErrorCode code) {
  const std::optional<ConnRole> role = with_state(shared, [&](BrokerState& state) -> std::optional<ConnRole> {
    const ConnEntry* entry = find_connection(state, conn_id);
    if (entry == nullptr) return std::nullopt;
    // Copies the role, because the entry may change or vanish once the state is unlocked.
    return entry->role;
  });
  const auto* joiner = role ? std::get_if<JoinerOf>(&*role) : nullptr;
  if (auto failure = bootstrap_failure_of(code); failure && joiner != nullptr) {
    shared.counters.add_bootstrap(*failure);
    write_broker_event(event::BootstrapFailed{joiner->sid, joiner->client_id, *failure});
  }
  shared.counters.add_protocol_error(code);
  if (reports_violation(code)) write_broker_event(event::ProtocolViolationDisconnect{conn_id, code});
}

void notify_transfer_aborted(BrokerShared& shared, const AbortedTransfer& aborted) {
  log_aborted_transfer(shared.counters, aborted);
  std::vector<ControlDelivery> list;
  list.push_back(send(aborted_message(aborted), aborted.host_conn_id));
  list.push_back(send(aborted_message(aborted), aborted.joiner_conn_id));
  send_control_batch(shared, std::move(list));
}

void publish_departure(BrokerShared& shared, DepartureOutcome outcome) {
  // Logging reads the outcome, so it has to come before the next line moves it away.
  log_departure(shared.counters, outcome);
  send_control_batch(shared, outcome_deliveries(std::move(outcome)));
}

void publish_room_closed(BrokerShared& shared, const ClosedRoom& room) {
  log_room_closed(shared.counters, room);
  send_control_batch(shared, closed_room_deliveries(room));
}

// The handle is taken out first, so the error is the last message queued through it: anything the
// departure addresses to this connection finds no handle and is skipped. The error bypasses
// `send_control_batch` and is therefore not counted as a protocol error here.
void disconnect_connection(BrokerShared& shared, std::uint64_t conn_id, ControlErrorCode code,
                           CloseReason reason) {
  if (auto handle = take_handle(shared, conn_id)) {
    handle->offer_control(ControlItem{ControlAction::SendThenClose, error_message(code)});
  }
  auto outcome = with_state(
      shared, [&](BrokerState& state) { return remove_connection(state, conn_id, reason, Clock::now()); });
  publish_departure(shared, std::move(outcome));
}

void refund_failed_join(BrokerShared& shared, const IpAddress& source) {
  std::lock_guard lock(shared.rate_mutex);
  // Not a recursion: the rate state as first argument selects another overload.
  refund_failed_join(shared.rate_state, source, Clock::now());
}

// The identifier and both tokens are generated before the state is locked, so a failed generation
// leaves no room behind. The state receives only the digests of the tokens; the tokens themselves
// go out in the reply.
HandlerOutcome handle_open(BrokerShared& shared, std::uint64_t conn_id, bool allow_input, RoomKind kind) {
  auto sid = relay::generate_share_id();
  if (!sid) return HandlerOutcome::violation(Code::InternalError);
  auto invite = relay::generate_share_token();
  if (!invite) return HandlerOutcome::violation(Code::InternalError);
  auto resume = relay::generate_share_token();
  if (!resume) return HandlerOutcome::violation(Code::InternalError);
  const Digest invite_digest = sha256_digest(invite->bytes());
  const Digest resume_digest = sha256_digest(resume->bytes());
  auto refusal = with_state(shared, [&](BrokerState& state) {
    return open_room(state, conn_id, *sid, invite_digest, resume_digest, allow_input, kind, Clock::now());
  });
  if (refusal) return HandlerOutcome::violation(*refusal);
  bump(shared.counters.host_open);
  write_broker_event(event::HostRoomOpened{*sid, conn_id});
  control::HostOpenOk ok;
  ok.sid = *sid;
  ok.token = *invite;
  ok.resume_token = *resume;
  ok.attachment_credit_chunks = shared.config.attachment_credit_chunks;
  send_control(shared, send(std::move(ok), conn_id));
  return HandlerOutcome::authenticated();
}

// A refused join keeps the connection open and returns `proceed`, so the peer may send further
// messages. An accepted one returns `authenticated`, upon which the connection cancels its
// authentication deadline.
HandlerOutcome handle_join(BrokerShared& shared, std::uint64_t conn_id, const ShareId& sid,
                           const relay::ShareToken& token, const IpAddress& source, RoomKind kind) {
  auto client_id = relay::generate_share_id();
  if (!client_id) {
    refund_failed_join(shared, source);
    return HandlerOutcome::violation(Code::InternalError);
  }
  control::JoinOk ok;
  ok.sid = sid;
  ok.client_id = *client_id;
  ok.attachment_credit_chunks = shared.config.attachment_credit_chunks;
  bool answered = false;
  auto result = with_state(shared, [&](BrokerState& state) {
    auto joined = join_room(state, conn_id, sid, token.bytes(), kind, *client_id, Clock::now());
    // Queued while the room is still locked: whatever another connection decides about the room
    // next (a presence list, a departure) lands behind the answer in this connection's queue.
    if (joined) answered = offer_control_to(shared, conn_id, ControlItem{ControlAction::Send, ok});
    return joined;
  });
  if (!result) {
    const Code code = result.error();
    if (refunds_failed_join(code)) refund_failed_join(shared, source);
    shared.counters.add_join_reject(code);
    write_broker_event(event::JoinRejected{sid, conn_id, code});
    // Sending the error also moves the protocol error counter, so a refused join shows up there as
    // well as under `join_reject`.
    send_control(shared, send(error_message(code), conn_id));
    return HandlerOutcome::proceed();
  }
  // A successful join is refunded too, so it does not use up the allowance of its source.
  refund_failed_join(shared, source);
  bump(shared.counters.join_success);
  write_broker_event(event::JoinAcceptedEvent{sid, conn_id, *client_id});
  std::vector<ControlDelivery> list;
  // If the answer could not be queued under the lock, it goes first in the batch, where a full
  // queue leads to the backpressure disconnect. Otherwise the batch holds only the notice to the
  // host and the presence lists, so three recipients make 1 + 3 = 4 entries.
  if (!answered) list.push_back(send(std::move(ok), conn_id));
  control::ViewerJoined joined;
  joined.sid = sid;
  joined.client_id = *client_id;
  list.push_back(send(std::move(joined), result->host_conn_id));
  for (auto target : result->recipients)
    list.push_back(send(presence_message(sid, result->presence), target));
  send_control_batch(shared, std::move(list));
  return HandlerOutcome::authenticated();
}

}  // namespace velbrin::broker
