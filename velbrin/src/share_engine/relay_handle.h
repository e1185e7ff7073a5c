#pragma once

// The joiner side's handle: the commands the application gives the joiner engine, the typed
// input of a joined pane and the guarded transfer requests. The application only ever tries to
// put an item into a queue; a full or closed queue becomes a fixed sentence.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "job_threads/bounded_queue.h"
#include "relay/identifiers.h"
#include "relay_link/wakeup.h"
#include "share_engine/transfer_state.h"
#include "share_state/state.h"

namespace velbrin::share_engine {

using relay_link::SharedWakeup;

inline constexpr std::size_t kRelayCommandQueueCapacity = 4;
inline constexpr std::size_t kRelayInputQueueCapacity = 256;
inline constexpr std::size_t kMaxRelayInputChunk = 262144;
inline constexpr std::size_t kMaxFetchPathBytes = 8192;

struct AttachmentUpload {
  std::string name;
  std::vector<std::uint8_t> data;
  std::optional<std::string> mime_type;
};

struct QueuedAttachment {
  AttachmentUpload upload;
  UploadReservation reservation;
};

using FetchReply = expected<std::filesystem::path, std::string>;

namespace relay_command {
struct FetchFile {
  std::promise<FetchReply> reply;
  std::vector<std::uint8_t> path;
  std::uint8_t target_kind = 0;  // 0 a web link, 1..6 a host path
  FetchGuard guard;
};
struct QueueAttachments {
  std::vector<QueuedAttachment> attachments;
};
struct Disconnect {};
}  // namespace relay_command

using RelayCommand =
    std::variant<relay_command::FetchFile, relay_command::QueueAttachments, relay_command::Disconnect>;

using RelayCommandQueue = std::shared_ptr<job_threads::BoundedQueue<RelayCommand>>;
using RelayInputQueue = std::shared_ptr<job_threads::BoundedQueue<std::vector<std::uint8_t>>>;

struct RelayHandle {
  RelayCommandQueue commands;
  share_state::SharedRelayState relay;
  FileTransferState transfers;
  relay::ShareId room_id;
};

RelayCommandQueue make_relay_command_queue();
RelayInputQueue make_relay_input_queue();

// Tells the engine to leave the room; an error text when the queue is full or closed.
expected<void, std::string> close_live_share_relays(const RelayHandle& handle);

struct FetchTarget {
  std::vector<std::uint8_t> path;
  std::uint8_t target_kind = 0;
};
expected<std::future<FetchReply>, std::string> request_relay_file_fetch(const RelayHandle& handle,
                                                                        FetchTarget target);
expected<void, std::string> queue_relay_attachments(const RelayHandle& handle,
                                                    std::vector<AttachmentUpload> files);

struct RelayWriteError {
  std::errc code = std::errc::broken_pipe;
  std::string text;
  bool operator==(const RelayWriteError&) const = default;
};

// The byte writer a joined pane's input goes through.
class RelayInputWriter {
 public:
  RelayInputWriter(RelayInputQueue input, RelayCommandQueue commands, share_state::SharedRelayState relay,
                   SharedWakeup wakeup = {})
      : input_(std::move(input)),
        commands_(std::move(commands)),
        relay_(std::move(relay)),
        wakeup_(std::move(wakeup)) {}

  // Queues at most one chunk; returns how many bytes were taken.
  expected<std::size_t, RelayWriteError> write(std::span<const std::uint8_t> bytes);
  // Loops until everything is queued or a write fails.
  expected<void, RelayWriteError> write_all(std::span<const std::uint8_t> bytes);

 private:
  RelayInputQueue input_;
  RelayCommandQueue commands_;
  share_state::SharedRelayState relay_;
  SharedWakeup wakeup_;  // the joiner engine's, told about every queued chunk
};

}  // namespace velbrin::share_engine
