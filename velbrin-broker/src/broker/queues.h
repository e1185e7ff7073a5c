#pragma once

// A connection's send handle: a bounded control queue, a data queue of two bounded lanes that
// share a frame budget and a byte budget, and a close signal. Producers on any task offer without
// waiting; only the connection's own task takes items out and writes them.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "broker/counters.h"
#include "broker/relay_plan.h"
#include "relay/control_message.h"

namespace velbrin::broker {

enum class ControlAction : std::uint8_t { Send, SendThenClose };

struct ControlItem {
  ControlAction action = ControlAction::Send;
  relay::ControlWireV1 message;
};

struct NoSignal {};
struct CloseWithMessage {
  relay::ControlWireV1 message;
};
struct CloseWithoutMessage {};
using CloseSignal = std::variant<NoSignal, CloseWithMessage, CloseWithoutMessage>;

struct BootstrapDone {
  ShareId sid;
  ShareId client_id;
};

// One item of a lane. A frame holds one frame permit and its length in byte permits, given back
// when the item is destroyed.
struct DataItem {
  FramePtr frame;  // null for a BootstrapDone marker
  BootstrapDone marker;
  std::uint64_t permit_bytes = 0;
  bool holds_permits = false;
  std::shared_ptr<struct ConnQueues> owner;

  DataItem() = default;
  DataItem(DataItem&&) noexcept;
  DataItem& operator=(DataItem&&) noexcept;
  DataItem(const DataItem&) = delete;
  DataItem& operator=(const DataItem&) = delete;
  ~DataItem();
};

// The queues of one connection, shared by its handle (producers) and its task (consumer).
struct ConnQueues {
  ConnQueues(std::uint64_t control_capacity, std::uint64_t data_frames, std::uint64_t data_bytes);

  std::mutex mutex;
  std::deque<ControlItem> control;
  std::deque<DataItem> frames;
  std::deque<DataItem> transfers;
  CloseSignal close_signal;
  bool close_changed = false;
  bool senders_gone = false;
  bool receiver_gone = false;
  const std::uint64_t control_capacity;
  const std::uint64_t frame_lane_capacity;
  const std::uint64_t transfer_lane_capacity;
  std::uint64_t free_frame_permits;
  std::uint64_t free_byte_permits;
  // The newest items of each lane, offered under a wake batch not yet released: the writer
  // leaves them for its next batch, so that what one host read brought goes out in one write.
  std::uint32_t withheld_frames = 0;
  std::uint32_t withheld_transfers = 0;
  // Wakes the connection task after an offer. Set once before the handle is registered and never
  // changed afterwards, so producers call it without the mutex.
  std::function<void()> wake;

  void give_back(std::uint64_t bytes);
  void notify();
};

// Wake-ups held back while the frames one read of a host brought are relayed: each receiving
// connection is woken once for the whole batch, so its writer finds them all queued.
class WakeBatch {
 public:
  WakeBatch() = default;
  WakeBatch(const WakeBatch&) = delete;
  WakeBatch& operator=(const WakeBatch&) = delete;
  ~WakeBatch() { release(); }

  void add(const std::shared_ptr<ConnQueues>& queues);
  bool includes(const std::shared_ptr<ConnQueues>& queues) const;
  // Wakes every connection added since the last release.
  void release();

 private:
  std::vector<std::shared_ptr<ConnQueues>> waiting_;
};

// The sending side kept in the `outbound` registry. Dropping it ends the connection's queues.
class ConnHandle {
 public:
  explicit ConnHandle(std::shared_ptr<ConnQueues> queues) : queues_(std::move(queues)) {}
  ConnHandle(ConnHandle&&) noexcept = default;
  ConnHandle& operator=(ConnHandle&&) noexcept;
  ConnHandle(const ConnHandle&) = delete;
  ConnHandle& operator=(const ConnHandle&) = delete;
  ~ConnHandle();

  bool offer_control(ControlItem item) const;
  // Frame offers wake the receiver through `wakes`, when the caller releases it.
  bool enqueue_frame(const FramePtr& frame, Lane lane, WakeBatch& wakes) const;
  bool enqueue_bootstrap_done(const ShareId& sid, const ShareId& client_id, WakeBatch& wakes) const;
  void post_close(CloseSignal signal) const;
  // The connection's task has ended: offers fail because it is leaving, not because it is slow.
  bool receiver_gone() const;

 private:
  void release();
  std::shared_ptr<ConnQueues> queues_;
};

}  // namespace velbrin::broker
