/*
 * Defines the records that can be logged, the variant that holds any one of them, and the
 * functions that write them. The records hold finished values, with durations already in
 * milliseconds, so formatting needs no broker state. A new record must be added to BrokerEvent, to
 * the name table at the same position, and to the build overloads. write_broker_event only writes,
 * while the functions that take BrokerCounters also count.
 */
#pragma once

// The broker's event log: one compact JSON object per line on standard error.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "broker/counters.h"
#include "broker/relay_plan.h"
#include "broker/rooms.h"

namespace velbrin::broker {

namespace event {
struct HostRoomOpened {
  ShareId sid;
  std::uint64_t conn_id = 0;
};
struct JoinAcceptedEvent {
  ShareId sid;
  std::uint64_t conn_id = 0;
  ShareId client_id;
};
struct JoinRejected {
  ShareId sid;
  std::uint64_t conn_id = 0;
  ControlErrorCode code{};
};
struct BootstrapCompleted {
  ShareId sid;
  ShareId client_id;
};
struct BootstrapFailed {
  ShareId sid;
  ShareId client_id;
  BootstrapResult reason{};
};
struct InviteRotated {
  ShareId sid;
  std::uint64_t conn_id = 0;
};
// When a resume displaces a host, conn_id is the old connection; the HostResumed that follows
// carries the new one.
struct HostDisconnected {
  ShareId sid;
  std::uint64_t conn_id = 0;
};
struct HostResumed {
  ShareId sid;
  std::uint64_t conn_id = 0;
};
struct RoomClosedEvent {
  ShareId sid;
  CloseReason reason{};
  std::uint64_t duration_ms = 0;
  TrafficSnapshot traffic;
};
struct AttachmentAborted {
  ShareId sid;
  ShareId client_id;
  ShareId transfer_id;
  AttachmentAbortReason reason{};
  std::uint64_t bytes = 0;
  std::uint64_t duration_ms = 0;
};
struct AttachmentOffered {
  ShareId sid;
  ShareId client_id;
  ShareId transfer_id;
  // Taken from the size of the offered item, not from a count of bytes moved.
  std::uint64_t bytes = 0;
};
struct AttachmentCompleted {
  ShareId sid;
  ShareId client_id;
  ShareId transfer_id;
  std::uint64_t bytes = 0;
  std::uint64_t duration_ms = 0;
};
// Names no room, since a refused open does not have one yet.
struct RateLimitTriggered {
  std::uint64_t conn_id = 0;
  RateScope scope{};
};
struct BackpressureActionEvent {
  std::uint64_t conn_id = 0;
  BackpressureAction action{};
  RoleIndex conn_role{};
};
struct ProtocolViolationDisconnect {
  std::uint64_t conn_id = 0;
  ControlErrorCode code{};
};
}  // namespace event

using BrokerEvent = std::variant<
    event::HostRoomOpened, event::JoinAcceptedEvent, event::JoinRejected, event::BootstrapCompleted,
    event::BootstrapFailed, event::InviteRotated, event::HostDisconnected, event::HostResumed,
    event::RoomClosedEvent, event::AttachmentAborted, event::AttachmentOffered, event::AttachmentCompleted,
    event::RateLimitTriggered, event::BackpressureActionEvent, event::ProtocolViolationDisconnect>;

// The line for an event at a wall-clock timestamp, without its line feed.
std::string format_broker_event(const BrokerEvent& event, std::uint64_t timestamp_ms);
// Reports no failure: an event that cannot be built or written is lost without notice to the
// caller.
void write_broker_event(const BrokerEvent& event);

// Call once for each transfer, as every call counts. The transfers in a ClosedRoom are already
// covered by log_room_closed.
void log_aborted_transfer(BrokerCounters& counters, const AbortedTransfer& aborted);
void log_room_closed(BrokerCounters& counters, const ClosedRoom& room);
void log_departure(BrokerCounters& counters, const DepartureOutcome& outcome);
void log_attachment_progress(BrokerCounters& counters, const std::vector<OfferedItem>& offered,
                             const std::vector<CompletedItem>& completed);

}  // namespace velbrin::broker
