#pragma once

// What the relay decides for one sealed frame under the `state` lock: the copies to queue and
// the replies, disconnects and transfer records to publish afterwards.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "broker/state.h"
#include "relay/sealed_frame.h"

namespace velbrin::broker {

enum class Lane : std::uint8_t { Frame, Transfer };
enum class OnFull : std::uint8_t { Disconnect, RejectSource, CloseRoom, AbortAttachment };

struct Delivery {
  bool marker = false;
  Direction direction = Direction::HostToJoiner;
  Lane lane = Lane::Frame;
  std::uint64_t target = 0;
  FramePtr frame;
  std::shared_ptr<RoomTraffic> traffic;
  OnFull on_full = OnFull::Disconnect;
  ControlErrorCode full_code = ControlErrorCode::SlowConsumer;
  AttachmentAbortReason full_reason = AttachmentAbortReason::ReceiverUnavailable;
  ShareId sid;
  ShareId client_id;
  ShareId transfer_id;
  std::uint64_t origin = 0;
  std::uint64_t room_host = 0;
};

struct OfferedItem {
  ShareId sid;
  ShareId client_id;
  ShareId transfer_id;
  std::uint64_t size = 0;
};

struct CompletedItem {
  ShareId sid;
  ShareId client_id;
  ShareId transfer_id;
  std::uint64_t bytes = 0;
  Duration duration{};
};

struct RelayPlan {
  std::vector<Delivery> deliveries;
  std::vector<std::pair<std::uint64_t, ControlErrorCode>> disconnects;
  std::vector<std::pair<std::uint64_t, ControlErrorCode>> replies;
  std::vector<OfferedItem> offered;
  std::vector<CompletedItem> completed;
  std::vector<AbortedTransfer> aborted;
};

struct RelayRejection {
  ControlErrorCode code = ControlErrorCode::InvalidMessage;
  bool fatal = true;
};

using RelayDecision = expected<RelayPlan, RelayRejection>;

// What a kind handler works on: the room, the sender and the frame.
struct RelayContext {
  Room& room;
  std::uint64_t conn_id = 0;
  const relay::SealedRoute& route;
  const FramePtr& frame;
  Instant now;
};

inline RelayDecision reject(ControlErrorCode code, bool fatal = true) {
  return fail(RelayRejection{code, fatal});
}

// A frame copy to a joiner: direction host_to_joiner, frame lane, on_full "disconnect".
Delivery copy_to_joiner(const RelayContext& ctx, std::uint64_t target);
// A frame copy to the room's host: direction joiner_to_host, frame lane.
Delivery copy_to_host(const RelayContext& ctx, OnFull on_full);

// The sealed frame error's control code.
ControlErrorCode relay_error_code(const relay::SealedFrameError& error);

RelayDecision check_relay_route(BrokerState& state, std::uint64_t conn_id,
                                const relay::SealedFrameRoute& envelope, const FramePtr& frame, Instant now);

// Kind handlers of the joiner bootstrap.
RelayDecision relay_terminal_frame(const RelayContext& ctx);
RelayDecision relay_snapshot_frame(const RelayContext& ctx);
RelayDecision accept_snapshot_ack(const RelayContext& ctx, const ShareId& sender_client);

// Kind handlers of attachment and file transfers.
RelayDecision relay_transfer_frame(const RelayContext& ctx, const std::optional<ShareId>& sender_client);

}  // namespace velbrin::broker
