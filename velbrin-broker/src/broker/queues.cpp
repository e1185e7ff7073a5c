/*
 * Moves control messages, data frames and close signals from producers to one connection's task.
 * Producers change the queues under their mutex and call the wake function after unlocking.
 * Control and close offers wake the task at once, while data offers are counted as withheld and
 * wait for WakeBatch::release. Budget taken by a frame returns through the destructor of its
 * DataItem.
 */
#include "broker/queues.h"

#include <algorithm>

namespace velbrin::broker {

// The frame lane has one slot more than there are frame permits, because a BootstrapDone marker
// takes a slot but no permit. With data_frames 4, four queued frames use up the permits and a
// marker still fits as the fifth item.
ConnQueues::ConnQueues(std::uint64_t control_capacity_, std::uint64_t data_frames, std::uint64_t data_bytes)
    : control_capacity(control_capacity_),
      frame_lane_capacity(data_frames + 1),
      transfer_lane_capacity(data_frames),
      free_frame_permits(data_frames),
      free_byte_permits(data_bytes) {}

// Takes the mutex, so an item that still holds permits must not be destroyed while its queues'
// mutex is held.
void ConnQueues::give_back(std::uint64_t bytes) {
  std::lock_guard lock(mutex);
  free_frame_permits += 1;
  free_byte_permits += bytes;
}

void ConnQueues::notify() {
  if (wake) wake();
}

void WakeBatch::add(const std::shared_ptr<ConnQueues>& queues) {
  // A room has few receivers, so a scan beats a set.
  if (!includes(queues)) waiting_.push_back(queues);
}

bool WakeBatch::includes(const std::shared_ptr<ConnQueues>& queues) const {
  return std::find(waiting_.begin(), waiting_.end(), queues) != waiting_.end();
}

void WakeBatch::release() {
  // The list is taken out first, so the batch is empty and reusable while the wake functions run.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (const auto& queues : waiting) {
    {
      std::lock_guard lock(queues->mutex);
      // The counts must be cleared before the wake-up, or the woken writer would still leave these
      // items behind.
      queues->withheld_frames = 0;
      queues->withheld_transfers = 0;
    }
    queues->notify();
  }
}

// Clearing holds_permits in the source ensures that the permits are given back once, by the item
// that ends up with them.
DataItem::DataItem(DataItem&& other) noexcept
    : frame(std::move(other.frame)),
      marker(other.marker),
      permit_bytes(other.permit_bytes),
      holds_permits(std::exchange(other.holds_permits, false)),
      owner(std::move(other.owner)) {}

DataItem& DataItem::operator=(DataItem&& other) noexcept {
  if (this != &other) {
    // Destroying the old value first returns any permits it held to its owner.
    this->~DataItem();
    new (this) DataItem(std::move(other));
  }
  return *this;
}

DataItem::~DataItem() {
  if (holds_permits && owner) owner->give_back(permit_bytes);
  holds_permits = false;
}

ConnHandle& ConnHandle::operator=(ConnHandle&& other) noexcept {
  if (this != &other) {
    release();
    queues_ = std::move(other.queues_);
  }
  return *this;
}

ConnHandle::~ConnHandle() { release(); }

void ConnHandle::release() {
  if (!queues_) return;
  {
    // The mutex lives inside the queues, so this lock has to end before reset() may drop the last
    // reference. Apart from this method, the members use queues_ unchecked and must not be called
    // on a moved-from handle.
    std::lock_guard lock(queues_->mutex);
    queues_->senders_gone = true;
  }
  queues_->notify();
  queues_.reset();
}

bool ConnHandle::offer_control(ControlItem item) const {
  {
    std::lock_guard lock(queues_->mutex);
    if (queues_->receiver_gone || queues_->control.size() >= queues_->control_capacity) return false;
    queues_->control.push_back(std::move(item));
  }
  queues_->notify();
  return true;
}

bool ConnHandle::receiver_gone() const {
  std::lock_guard lock(queues_->mutex);
  return queues_->receiver_gone;
}

bool ConnHandle::enqueue_frame(const FramePtr& frame, Lane lane, WakeBatch& wakes) const {
  const std::uint64_t length = frame->bytes.size();
  if (length > UINT32_MAX) return false;
  {
    std::lock_guard lock(queues_->mutex);
    auto& queue = lane == Lane::Frame ? queues_->frames : queues_->transfers;
    const auto capacity =
        lane == Lane::Frame ? queues_->frame_lane_capacity : queues_->transfer_lane_capacity;
    // Both lanes draw on the same permits, so a backlog of transfers can also make a frame offer
    // fail. A refusal changes nothing.
    if (queues_->receiver_gone || queues_->free_frame_permits == 0 || queues_->free_byte_permits < length ||
        queue.size() >= capacity) {
      return false;
    }
    queues_->free_frame_permits -= 1;
    queues_->free_byte_permits -= length;
    DataItem item;
    item.frame = frame;
    item.permit_bytes = length;
    item.holds_permits = true;
    item.owner = queues_;
    // The move strips the local item of its permits, so its destructor, which runs under this
    // lock, does not call give_back.
    queue.push_back(std::move(item));
    ++(lane == Lane::Frame ? queues_->withheld_frames : queues_->withheld_transfers);
  }
  wakes.add(queues_);
  return true;
}

bool ConnHandle::enqueue_bootstrap_done(const ShareId& sid, const ShareId& client_id,
                                        WakeBatch& wakes) const {
  {
    std::lock_guard lock(queues_->mutex);
    if (queues_->receiver_gone || queues_->frames.size() >= queues_->frame_lane_capacity) return false;
    DataItem item;
    item.marker = BootstrapDone{sid, client_id};
    queues_->frames.push_back(std::move(item));
    ++queues_->withheld_frames;
  }
  wakes.add(queues_);
  return true;
}

void ConnHandle::post_close(CloseSignal signal) const {
  {
    std::lock_guard lock(queues_->mutex);
    // Replaces a signal not yet read, so the latest one wins; unlike the offers, this has no
    // capacity to run into.
    queues_->close_signal = std::move(signal);
    queues_->close_changed = true;
  }
  queues_->notify();
}

}  // namespace velbrin::broker
