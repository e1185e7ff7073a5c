#include "session/host_relay.h"

#include <limits>

#include "relay/sealed_payload.h"

namespace velbrin::session {

struct HostRelayChannel {
  std::mutex lock;
  std::condition_variable arrived;
  std::deque<HostRelayMessage> messages;
  std::size_t capacity = 0;
  std::size_t senders = 0;
  bool receiver_alive = true;
  std::function<void()> changed;
};

HostRelaySender::HostRelaySender(std::shared_ptr<HostRelayChannel> channel) : channel_(std::move(channel)) {
  std::lock_guard lock(channel_->lock);
  ++channel_->senders;
}

HostRelaySender::HostRelaySender(const HostRelaySender& other) : HostRelaySender(other.channel_) {}

HostRelaySender::HostRelaySender(HostRelaySender&& other) noexcept : channel_(std::move(other.channel_)) {}

HostRelaySender& HostRelaySender::operator=(HostRelaySender other) noexcept {
  release();
  channel_ = std::move(other.channel_);
  return *this;
}

HostRelaySender::~HostRelaySender() { release(); }

void HostRelaySender::release() {
  if (!channel_) return;
  {
    std::lock_guard lock(channel_->lock);
    --channel_->senders;
  }
  channel_->arrived.notify_all();
  if (channel_->changed) channel_->changed();
  channel_.reset();
}

RelaySendResult HostRelaySender::try_send(HostRelayMessage message) {
  {
    std::lock_guard lock(channel_->lock);
    if (!channel_->receiver_alive) return RelaySendResult::closed;
    if (channel_->messages.size() >= channel_->capacity) return RelaySendResult::full;
    channel_->messages.push_back(std::move(message));
  }
  channel_->arrived.notify_one();
  if (channel_->changed) channel_->changed();
  return RelaySendResult::sent;
}

HostRelayReceiver::~HostRelayReceiver() {
  if (!channel_) return;
  std::lock_guard lock(channel_->lock);
  channel_->receiver_alive = false;
  channel_->messages.clear();
}

std::optional<HostRelayMessage> HostRelayReceiver::receive_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(channel_->lock);
  channel_->arrived.wait_for(lock, timeout,
                             [&] { return !channel_->messages.empty() || channel_->senders == 0; });
  if (channel_->messages.empty()) return std::nullopt;
  HostRelayMessage message = std::move(channel_->messages.front());
  channel_->messages.pop_front();
  return message;
}

bool HostRelayReceiver::closed() const {
  std::lock_guard lock(channel_->lock);
  return channel_->senders == 0 && channel_->messages.empty();
}

HostRelayQueue make_host_relay_queue(std::size_t capacity, std::function<void()> changed) {
  auto channel = std::make_shared<HostRelayChannel>();
  channel->capacity = capacity;
  channel->changed = std::move(changed);
  return {HostRelaySender(channel), HostRelayReceiver(channel)};
}

void fail_host_relay(HostRelayState& relay, RelayStopKind kind, std::string_view message) {
  if (!relay.active || relay.stop) return;
  relay.sender.reset();
  relay.stop = RelayStop{kind, std::string(message)};
}

expected<std::uint64_t, std::string> attach_relay(HostRelayState& relay, HostRelaySender sender) {
  if (relay.sender) return fail(std::string(kAlreadySharedError));
  relay.generation = relay.generation == std::numeric_limits<std::uint64_t>::max() ? 1 : relay.generation + 1;
  relay.sequence = 0;
  relay.sender.emplace(std::move(sender));
  relay.active = true;
  relay.stop.reset();
  return relay.generation;
}

void detach_relay(HostRelayState& relay, std::uint64_t generation) {
  if (generation != relay.generation) return;
  relay.active = false;
  relay.sender.reset();
  relay.stop.reset();
}

// Numbers one event and queues what `make` builds for that number; once forwarding has stopped
// the events are still counted.
template <class Make>
void forward_numbered(HostRelayState& relay, Make&& make) {
  constexpr auto kLast = std::numeric_limits<std::uint64_t>::max();
  if (relay.sender) {
    if (relay.sequence == kLast) {
      fail_host_relay(relay, RelayStopKind::sequence_exhausted, kSequenceExhaustedText);
      return;
    }
    ++relay.sequence;
    if (relay.sender->try_send(make(relay.sequence)) != RelaySendResult::sent) {
      fail_host_relay(relay, RelayStopKind::queue_full, kQueueFullText);
    }
    return;
  }
  if (relay.active && relay.stop && relay.sequence != kLast) ++relay.sequence;
}

void forward_terminal_output(HostRelayState& relay, std::string_view bytes) {
  // An output frame carries at most one chunk: past that sealing it fails and the share drops.
  do {
    const std::string_view piece = bytes.substr(0, relay::kMaxChunkBytes);
    bytes.remove_prefix(piece.size());
    forward_numbered(relay, [&](std::uint64_t sequence) -> HostRelayMessage {
      return TerminalOutputMessage{std::string(piece), sequence};
    });
  } while (!bytes.empty());
}

void forward_terminal_resize(HostRelayState& relay, std::uint16_t columns, std::uint16_t rows) {
  forward_numbered(relay, [&](std::uint64_t sequence) -> HostRelayMessage {
    return TerminalResizeMessage{sequence, columns, rows};
  });
}

}  // namespace velbrin::session
