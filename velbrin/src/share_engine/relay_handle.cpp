/*
 * Checks the application's requests to the joiner engine and puts them into bounded queues without
 * waiting for room. Fetches and uploads share one set of guarded counters: a fetch starts only
 * when no attachment is queued, and attachments are queued only when no fetch is active. The claim
 * on those counters is made first and then travels inside the command. Typed input takes a
 * separate queue, and filling that one disconnects the relay.
 */
#include "share_engine/relay_handle.h"

#include <fmt/format.h>

namespace velbrin::share_engine {
namespace {

constexpr std::string_view kDisconnectedText = "Live Share relay is disconnected";
constexpr std::string_view kViewOnlyText = "Live Share room is view only";
constexpr std::string_view kWaitForTransferText = "wait for the current Live Share file transfer to finish";

// Unsigned addition wraps, so a sum below one of its operands means overflow: the largest 64-bit
// value plus 1 gives 0.
bool add_overflows(std::uint64_t a, std::uint64_t b) { return a + b < a; }

// Returns the batch's total byte count, or the first rule it breaks. Nothing is reserved here, so
// a refusal needs no undoing. Lengths are counted in bytes, and an absent MIME type is accepted
// where an empty one is not.
expected<std::uint64_t, std::string> check_attachment_batch(const std::vector<AttachmentUpload>& files) {
  if (files.size() > kMaxAttachmentsPerBatch)
    return fail(fmt::format("at most {} attachments can be queued at once", kMaxAttachmentsPerBatch));
  std::uint64_t total = 0;
  for (const auto& file : files) {
    const std::uint64_t size = file.data.size();
    if (size > kMaxTransferFileBytes)
      return fail(fmt::format("attachment exceeds the {} MiB limit", kMaxTransferFileBytes / (1024 * 1024)));
    if (file.name.empty() || file.name.size() > 255) return fail(std::string("attachment name is invalid"));
    if (file.mime_type && (file.mime_type->empty() || file.mime_type->size() > 127))
      return fail(std::string("attachment MIME type is invalid"));
    if (add_overflows(total, size)) return fail(std::string("attachment batch is too large"));
    total += size;
  }
  return total;
}

// Adds the batch to the queued totals, or says why it cannot be queued now.
expected<void, std::string> reserve_batch(const FileTransferState& transfers, std::uint64_t bytes,
                                          std::uint64_t count) {
  // The check and the update run in one guarded call, so two batches cannot both pass against the
  // same old totals. Both sums are tested before either counter is written, so a refused batch
  // changes neither.
  auto outcome = transfers->with([&](FileTransferCounts& counts) -> expected<void, std::string> {
    if (add_overflows(counts.queued_bytes, bytes) || add_overflows(counts.queued_count, count))
      return fail(std::string("attachment queue is full"));
    const auto new_bytes = counts.queued_bytes + bytes;
    const auto new_count = counts.queued_count + count;
    if (new_bytes > kMaxQueuedAttachmentBytes || new_count > kMaxQueuedAttachments || counts.fetch_active)
      return fail(std::string(kWaitForTransferText));
    counts.queued_bytes = new_bytes;
    counts.queued_count = new_count;
    return {};
  });
  // The outer result says whether the guarded state could be used at all; the inner one carries
  // the decision made under it.
  if (!outcome) return fail(std::string("attachment queue state is unavailable"));
  return *outcome;
}

}  // namespace

RelayCommandQueue make_relay_command_queue() {
  return std::make_shared<job_threads::BoundedQueue<RelayCommand>>(kRelayCommandQueueCapacity);
}

RelayInputQueue make_relay_input_queue() {
  return std::make_shared<job_threads::BoundedQueue<std::vector<std::uint8_t>>>(kRelayInputQueueCapacity);
}

expected<void, std::string> close_live_share_relays(const RelayHandle& handle) {
  if (!handle.commands->try_send(relay_command::Disconnect{}))
    return fail(std::string("relay command queue is unavailable"));
  return {};
}

// Claims the single fetch slot and queues the request; the returned future delivers the path or an
// error text. Connection, kind and path are checked before the slot is claimed, so those refusals
// leave the counters alone.
expected<std::future<FetchReply>, std::string> request_relay_file_fetch(const RelayHandle& handle,
                                                                        FetchTarget target) {
  if (!share_state::relay_connected(handle.relay)) return fail(std::string(kDisconnectedText));
  if (target.target_kind == 0)
    return fail(std::string("web links are opened locally, not fetched from the host"));
  if (target.path.empty() || target.path.size() > kMaxFetchPathBytes)
    return fail(std::string("clickable file path is empty or too long"));
  // Testing and setting the flag in the same guarded call lets just one of two simultaneous
  // requests win.
  auto started = handle.transfers->with([](FileTransferCounts& counts) {
    if (counts.queued_count != 0 || counts.fetch_active) return false;
    counts.fetch_active = true;
    return true;
  });
  if (!started) return fail(std::string("file transfer state is unavailable"));
  if (!*started) return fail(std::string(kWaitForTransferText));

  relay_command::FetchFile command{
      {}, std::move(target.path), target.target_kind, FetchGuard(handle.transfers)};
  // The future has to be taken before the command is moved into the queue, since the promise goes
  // with it.
  auto reply = command.reply.get_future();
  // A refused command is dropped with its guard, which clears the fetch flag again.
  if (!handle.commands->try_send(std::move(command)))
    return fail(std::string("file fetch queue is unavailable"));
  return reply;
}

expected<void, std::string> queue_relay_attachments(const RelayHandle& handle,
                                                    std::vector<AttachmentUpload> files) {
  if (files.empty()) return {};
  if (!share_state::relay_connected(handle.relay)) return fail(std::string(kDisconnectedText));
  auto total = check_attachment_batch(files);
  if (!total) return fail(total.error());
  // From here the whole batch is counted. The loop below splits that amount into one reservation
  // per file, each with its own size, so the sizes add up to the total reserved.
  if (auto reserved = reserve_batch(handle.transfers, *total, files.size()); !reserved) return reserved;

  relay_command::QueueAttachments command;
  command.attachments.reserve(files.size());
  for (auto& file : files) {
    // Read before the file is moved: the braces below initialise the upload first, after which the
    // file's data can no longer be relied on for its size.
    const std::uint64_t size = file.data.size();
    command.attachments.push_back(
        QueuedAttachment{std::move(file), UploadReservation(handle.transfers, size)});
  }
  if (!handle.commands->try_send(std::move(command)))
    return fail(std::string("attachment queue is unavailable"));
  return {};
}

// May take fewer bytes than offered, so callers must use the returned count or call write_all.
// Empty input succeeds even on a disconnected relay.
expected<std::size_t, RelayWriteError> RelayInputWriter::write(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return 0;
  if (!share_state::relay_connected(relay_))
    return fail(RelayWriteError{std::errc::broken_pipe, std::string(kDisconnectedText)});
  if (share_state::relay_view_only(relay_))
    return fail(RelayWriteError{std::errc::operation_not_permitted, std::string(kViewOnlyText)});
  const auto count = std::min(bytes.size(), kMaxRelayInputChunk);
  if (input_->closed()) return fail(RelayWriteError{std::errc::broken_pipe, std::string(kDisconnectedText)});
  if (!input_->try_send(
          std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)))) {
    // A refused send can mean closed or full. Asking again separates the two, as the queue may
    // have closed since the check above.
    if (input_->closed())
      return fail(RelayWriteError{std::errc::broken_pipe, std::string(kDisconnectedText)});
    // A full queue ends the session instead of dropping keystrokes from the middle of the input.
    // The state is marked first, so later writes fail with broken_pipe even if the command queue
    // has no room for the Disconnect.
    share_state::mark_relay_disconnected(relay_, "relay input queue is full; disconnected");
    commands_->try_send(relay_command::Disconnect{});
    return fail(RelayWriteError{std::errc::operation_would_block, "Live Share input queue is full"});
  }
  if (wakeup_) wakeup_->notify();
  return count;
}

// 600000 bytes go out as chunks of 262144, 262144 and 75712. Each successful write takes at least
// one byte, so the loop ends. Chunks queued before a failure stay queued, and the error does not
// tell how many there were.
expected<void, RelayWriteError> RelayInputWriter::write_all(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    auto written = write(bytes);
    if (!written) return fail(written.error());
    bytes = bytes.subspan(*written);
  }
  return {};
}

}  // namespace velbrin::share_engine
