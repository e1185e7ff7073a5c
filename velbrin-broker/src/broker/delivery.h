/*
 * Declares the step from a change of broker state to the messages it causes. The list builders
 * turn an outcome into ControlDelivery values, each naming its target connection, and the send
 * routines take such values together with the shared state. HandlerOutcome goes the other way: it
 * carries a handler's result back to the dispatcher, which decides whether the connection lives
 * on.
 */
#pragma once

// Control messages for the parties of an outcome, and the routines through which every task
// sends them: offered without waiting, a connection that cannot take one is disconnected.

#include <cstdint>
#include <vector>

#include "broker/queues.h"
#include "broker/rooms.h"
#include "broker/shared.h"

namespace velbrin::broker {

struct ControlDelivery {
  ControlAction action = ControlAction::Send;
  relay::ControlWireV1 message;
  std::uint64_t target = 0;
};

relay::ControlWireV1 error_message(ControlErrorCode code);

// Lists of deliveries for outcomes, in the order they are sent.
std::vector<ControlDelivery> outcome_deliveries(DepartureOutcome outcome);
std::vector<ControlDelivery> closed_room_deliveries(const ClosedRoom& room);
std::vector<ControlDelivery> presence_deliveries(const PresenceBroadcast& broadcast);
// The connection ids come from the Displacement that a successful resume hands back, so the list
// can be built after the state has already changed.
std::vector<ControlDelivery> displacement_deliveries(const ShareId& sid, std::uint64_t old_host,
                                                     const std::vector<std::uint64_t>& removed_joiners);

void send_control(BrokerShared& shared, ControlDelivery delivery);
void send_control_batch(BrokerShared& shared, std::vector<ControlDelivery> deliveries);
void record_backpressure(BrokerShared& shared, std::uint64_t conn_id, BackpressureAction action);
void record_protocol_error(BrokerShared& shared, std::uint64_t conn_id, ControlErrorCode code);
void notify_transfer_aborted(BrokerShared& shared, const AbortedTransfer& aborted);
void publish_departure(BrokerShared& shared, DepartureOutcome outcome);
void publish_room_closed(BrokerShared& shared, const ClosedRoom& room);
void disconnect_connection(BrokerShared& shared, std::uint64_t conn_id, ControlErrorCode code,
                           CloseReason reason);
void refund_failed_join(BrokerShared& shared, const IpAddress& source);

// Continue does not mean success: a request refused by the rate limits is answered with an error
// and also yields Continue.
enum class HandlerOutcomeKind : std::uint8_t { Continue, Authenticated, Violation };
struct HandlerOutcome {
  HandlerOutcomeKind kind = HandlerOutcomeKind::Continue;
  // Meaningful only when kind is Violation; proceed() and authenticated() leave the default in
  // place.
  ControlErrorCode code = ControlErrorCode::InternalError;

  static HandlerOutcome proceed() { return {}; }
  static HandlerOutcome authenticated() { return {HandlerOutcomeKind::Authenticated}; }
  static HandlerOutcome violation(ControlErrorCode code) { return {HandlerOutcomeKind::Violation, code}; }
};

HandlerOutcome handle_open(BrokerShared& shared, std::uint64_t conn_id, bool allow_input, RoomKind kind);
// The join tokens for the source have already been taken when the dispatcher calls this.
HandlerOutcome handle_join(BrokerShared& shared, std::uint64_t conn_id, const ShareId& sid,
                           const relay::ShareToken& token, const IpAddress& source, RoomKind kind);

}  // namespace velbrin::broker
