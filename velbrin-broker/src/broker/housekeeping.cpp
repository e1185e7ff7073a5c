/*
 * Finds what has sat too long in the broker state, removes it and then tells the peers concerned.
 * A pass first expires rate state under its own mutex, then sweeps rooms, bootstraps and transfers
 * under the state mutex. The sweep scans, sorts and only then removes, and puts what it removed
 * into a SweepResult. Logging and sending work from that result once the state mutex is free, so
 * no delivery is made while it is held. One instant serves the whole pass, so every age is
 * measured against the same clock reading.
 */
#include "broker/housekeeping.h"

#include <algorithm>
#include <tuple>

#include "broker/event_log.h"

namespace velbrin::broker {
namespace {

using Code = ControlErrorCode;

// Names a stalled joiner by copied ids rather than iterators, because the removal comes after the
// scan. conn_id serves to recheck a bootstrap, transfer_id to pick out a transfer.
struct JoinerKey {
  ShareId sid;
  ShareId client_id;
  std::uint64_t conn_id = 0;
  ShareId transfer_id;
};

// Room and client are enough to order by, since a room's map holds one joiner per client id.
bool key_less(const JoinerKey& a, const JoinerKey& b) {
  return std::tie(a.sid.bytes, a.client_id.bytes) < std::tie(b.sid.bytes, b.client_id.bytes);
}

}  // namespace

SweepThresholds SweepThresholds::from_config(const BrokerConfig& c) {
  return {std::chrono::seconds(c.room_idle_timeout_seconds),
          std::chrono::seconds(c.host_reconnect_grace_seconds),
          std::chrono::seconds(c.bootstrap_timeout_seconds),
          std::chrono::seconds(c.attachment_idle_timeout_seconds)};
}

SweepResult sweep_broker_state(BrokerState& state, Instant now, const SweepThresholds& t) {
  SweepResult result;
  std::vector<ShareId> grace;
  std::vector<ShareId> idle;
  for (const auto& [sid, room] : state.rooms) {
    // A suspended room is judged by the grace alone. With a grace of 60 s and an idle limit of 30
    // s, a host gone for 40 s doesn't cost the room its life, however quiet it is.
    if (room.host_suspended_since) {
      if (at_least_old(*room.host_suspended_since, now, t.host_reconnect_grace)) grace.push_back(sid);
    } else if (at_least_old(room.last_activity, now, t.room_idle)) {
      idle.push_back(sid);
    }
  }
  // Sorting makes the order of closings independent of the map's iteration order.
  std::sort(grace.begin(), grace.end(), share_id_less);
  std::sort(idle.begin(), idle.end(), share_id_less);
  for (const auto& sid : grace) {
    // Closing waits until the loop over the rooms has ended, so a close can't upset that
    // iteration.
    if (auto closed = close_room(state, sid, CloseReason::HostReconnectTimeout, now)) {
      result.closed_rooms.push_back(std::move(*closed));
    }
  }
  for (const auto& sid : idle) {
    if (auto closed = close_room(state, sid, CloseReason::IdleTimeout, now))
      result.closed_rooms.push_back(std::move(*closed));
  }

  std::vector<JoinerKey> stalled_bootstraps;
  for (const auto& [sid, room] : state.rooms) {
    for (const auto& [client_id, joiner] : room.joiners) {
      if (!joiner.is_active() && at_least_old(joiner.joined_at, now, t.bootstrap)) {
        stalled_bootstraps.push_back({sid, client_id, joiner.conn_id, {}});
      }
    }
  }
  std::sort(stalled_bootstraps.begin(), stalled_bootstraps.end(), key_less);
  for (const auto& key : stalled_bootstraps) {
    auto room = state.rooms.find(key.sid);
    if (room == state.rooms.end()) continue;
    auto joiner = room->second.joiners.find(key.client_id);
    // Removes the joiner only if it is still on the connection seen in the scan.
    if (joiner == room->second.joiners.end() || joiner->second.conn_id != key.conn_id) continue;
    // Erasing comes before the recipients and presence are gathered below, so both describe the
    // room without this joiner.
    room->second.joiners.erase(joiner);
    room->second.route_sequences.forget_joiner(key.client_id);
    // The departure counts as activity, so the room's idle time starts again from this pass.
    room->second.last_activity = now;
    state.connections.erase(key.conn_id);
    JoinerLeft left{std::nullopt,
                    key.sid,
                    key.client_id,
                    room_recipients(room->second),
                    room_presence(room->second),
                    room->second.host_conn_id};
    result.bootstrap_timeouts.push_back({std::move(left), key.conn_id});
  }

  std::vector<JoinerKey> stalled_transfers;
  for (const auto& [sid, room] : state.rooms) {
    for (const auto& [client_id, joiner] : room.joiners) {
      if (joiner.transfer && at_least_old(joiner.transfer->last_activity, now, t.attachment_idle)) {
        stalled_transfers.push_back({sid, client_id, joiner.conn_id, joiner.transfer->transfer_id});
      }
    }
  }
  std::sort(stalled_transfers.begin(), stalled_transfers.end(), key_less);
  for (const auto& key : stalled_transfers) {
    auto room = state.rooms.find(key.sid);
    if (room == state.rooms.end()) continue;
    // The transfer id noted in the scan goes along to name the very transfer that stalled; an
    // empty answer adds nothing to the result.
    if (auto taken = take_joiner_transfer(room->second, key.client_id, true, key.transfer_id,
                                          AttachmentAbortReason::Timeout, std::nullopt, 0, now)) {
      result.stalled_transfers.push_back(std::move(*taken));
    }
  }
  return result;
}

void publish_sweep(BrokerShared& shared, SweepResult result) {
  for (const auto& room : result.closed_rooms) {
    log_room_closed(shared.counters, room);
    send_control_batch(shared, closed_room_deliveries(room));
  }
  for (auto& timeout : result.bootstrap_timeouts) {
    shared.counters.add_bootstrap(BootstrapResult::Timeout);
    write_broker_event(
        event::BootstrapFailed{timeout.left.sid, timeout.left.client_id, BootstrapResult::Timeout});
    shared.counters.add_protocol_error(Code::BootstrapTimeout);
    std::optional<ConnHandle> handle;
    {
      // The handle is taken out of the map under the lock but used after it, so the outbound mutex
      // isn't held while the error is offered.
      std::lock_guard lock(shared.outbound_mutex);
      auto node = shared.outbound.extract(timeout.conn_id);
      if (!node.empty()) handle = std::move(node.mapped());
    }
    if (handle)
      handle->offer_control(ControlItem{ControlAction::SendThenClose, error_message(Code::BootstrapTimeout)});
    // Lets go of the connection before the others are told that the joiner left.
    handle.reset();
    send_control_batch(shared, outcome_deliveries(std::move(timeout.left)));
  }
  for (const auto& aborted : result.stalled_transfers) {
    log_aborted_transfer(shared.counters, aborted);
    relay::control::AttachmentAborted message;
    message.sid = aborted.sid;
    message.client_id = aborted.client_id;
    message.transfer_id = aborted.transfer_id;
    message.reason = aborted.reason;
    // Host and joiner get the same message, each on its own connection.
    send_control_batch(shared, {ControlDelivery{ControlAction::Send, message, aborted.host_conn_id},
                                ControlDelivery{ControlAction::Send, message, aborted.joiner_conn_id}});
  }
}

void run_housekeeping_pass(BrokerShared& shared) {
  const Instant now = Clock::now();
  {
    // Each lock has its own scope, so the rate and state mutexes are never held together here.
    std::lock_guard lock(shared.rate_mutex);
    expire_source_state(shared.rate_state, now);
  }
  SweepResult result;
  {
    std::lock_guard lock(shared.state_mutex);
    result = sweep_broker_state(shared.state, now, SweepThresholds::from_config(shared.config));
  }
  if (!result.empty()) publish_sweep(shared, std::move(result));
}

}  // namespace velbrin::broker
