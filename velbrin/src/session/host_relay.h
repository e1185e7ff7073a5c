#pragma once

// The live share side of a hosted terminal: its output chunks, numbered, go into the share's
// bounded queue while a share is attached.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/expected.h"
#include "relay/identifiers.h"
#include "relay/secure_memory.h"
#include "relay/snapshot_descriptor.h"

namespace velbrin::session {

struct TerminalOutputMessage {
  std::string bytes;
  std::uint64_t sequence = 0;
  friend bool operator==(const TerminalOutputMessage&, const TerminalOutputMessage&) = default;
};

struct TerminalResizeMessage {
  std::uint64_t sequence = 0;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const TerminalResizeMessage&, const TerminalResizeMessage&) = default;
};

// An encoded bootstrap snapshot for one joiner; its bytes are wiped when released.
struct TerminalSnapshotMessage {
  relay::Bytes compressed;
  relay::SnapshotDescriptor descriptor;
  relay::ShareId client_id;
  std::uint64_t terminal_seq = 0;
};

// The element of the share's queue.
using HostRelayMessage = std::variant<TerminalOutputMessage, TerminalResizeMessage, TerminalSnapshotMessage>;

inline constexpr std::size_t kHostRelayQueueCapacity = 256;

struct HostRelayChannel;

enum class RelaySendResult { sent, full, closed };

// One sending end of the queue; the queue closes for its receiver when the last sender goes.
class HostRelaySender {
 public:
  explicit HostRelaySender(std::shared_ptr<HostRelayChannel> channel);
  HostRelaySender(const HostRelaySender& other);
  HostRelaySender(HostRelaySender&& other) noexcept;
  HostRelaySender& operator=(HostRelaySender other) noexcept;
  ~HostRelaySender();

  // Never waits: a full or closed queue refuses the message.
  RelaySendResult try_send(HostRelayMessage message);

 private:
  void release();
  std::shared_ptr<HostRelayChannel> channel_;
};

class HostRelayReceiver {
 public:
  explicit HostRelayReceiver(std::shared_ptr<HostRelayChannel> channel) : channel_(std::move(channel)) {}
  HostRelayReceiver(HostRelayReceiver&&) noexcept = default;
  ~HostRelayReceiver();

  // The next message; absent once every sender is gone and the queue is empty, or at the timeout.
  std::optional<HostRelayMessage> receive_for(std::chrono::milliseconds timeout);
  bool closed() const;

 private:
  std::shared_ptr<HostRelayChannel> channel_;
};

struct HostRelayQueue {
  HostRelaySender sender;
  HostRelayReceiver receiver;
};

// `changed` (optional) is called after each message and when the last sender goes, so that a
// receiver waiting on several sources at once learns of it.
HostRelayQueue make_host_relay_queue(std::size_t capacity = kHostRelayQueueCapacity,
                                     std::function<void()> changed = {});

// queue_full is retryable (the share reconnects); the others end the share.
enum class RelayStopKind : std::uint8_t { sequence_exhausted = 0, queue_full = 1, export_failed = 2 };

struct RelayStop {
  RelayStopKind kind = RelayStopKind::queue_full;
  std::string message;
  friend bool operator==(const RelayStop&, const RelayStop&) = default;
};

inline constexpr std::string_view kAlreadySharedError = "this terminal is already being shared";
inline constexpr std::string_view kSequenceExhaustedText = "terminal output sequence is exhausted";
inline constexpr std::string_view kQueueFullText = "host relay output queue is full";

// Kept under the terminal's relay lock; every function below expects it held.
struct HostRelayState {
  std::optional<RelayStop> stop;
  std::uint64_t generation = 0;  // of the current or last share; never 0 once shared
  std::uint64_t sequence = 0;    // of the last chunk forwarded
  std::optional<HostRelaySender> sender;
  bool active = false;
};

// Stops an attached share that has not stopped yet: its sender goes (closing the queue when it
// was the last one) and the stop is kept; a share already stopped keeps its first stop.
void fail_host_relay(HostRelayState& relay, RelayStopKind kind, std::string_view message);
// Starts forwarding into the share's queue; returns the share's generation.
expected<std::uint64_t, std::string> attach_relay(HostRelayState& relay, HostRelaySender sender);
// Ends the share with that generation; another generation changes nothing.
void detach_relay(HostRelayState& relay, std::uint64_t generation);
// Numbers one output chunk and queues a copy while forwarding, in pieces of at most one frame's
// data, each numbered; once forwarding has stopped the pieces are still counted.
void forward_terminal_output(HostRelayState& relay, std::string_view bytes);
// Numbers a size change and queues it like output, so joiners apply it in stream order.
void forward_terminal_resize(HostRelayState& relay, std::uint16_t columns, std::uint16_t rows);

}  // namespace velbrin::session
