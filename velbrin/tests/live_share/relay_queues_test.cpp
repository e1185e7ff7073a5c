/*
 * Exercises a joiner's queues, transfer reservations and state record, and the host's sharing
 * record, with no broker or network. Nothing takes commands off the queue unless a test does so,
 * so a queued upload or fetch stays pending and the limits can be reached at will. A transfer is
 * reserved in the shared transfer state and travels as a command; destroying that command gives
 * the reservation back, which is how the tests end a transfer. Typed input has its own bounded
 * queue, and overfilling it disconnects the relay.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "share_engine/relay_handle.h"

namespace velbrin::share_engine {
namespace {

// One text for several situations: a batch behind a batch, a fetch behind a batch, and either of
// them behind a fetch.
constexpr std::string_view kWait = "wait for the current Live Share file transfer to finish";

// A joined session whose queues have no reader. `redraws` is declared first and so outlives the
// relay state that calls back into it.
struct Joined {
  std::atomic<int> redraws{0};
  RelayHandle handle;
  RelayInputQueue input = make_relay_input_queue();

  Joined() {
    handle.commands = make_relay_command_queue();
    // The callback keeps `this`. The atomic member makes the type neither copyable nor movable, so
    // the pointer stays valid for as long as the object lives.
    handle.relay = share_state::make_relay_state({"label", "caption", "host"}, [this] { ++redraws; });
    handle.transfers = make_file_transfer_state();
  }
  // The writer gets the command queue and the relay state as well as the input queue, because an
  // overfull input queue has to end the session through them.
  RelayInputWriter writer() { return RelayInputWriter(input, handle.commands, handle.relay); }
  // Each received command is discarded at once, and its destruction releases the reservation it
  // carried. This stands for the transfers finishing.
  void drain_commands() {
    while (handle.commands->size() > 0) handle.commands->receive();
  }
};

AttachmentUpload file(std::size_t size, std::string name = "a.txt") {
  return AttachmentUpload{std::move(name), std::vector<std::uint8_t>(size, 'x'), std::nullopt};
}

// All files carry the name `a.txt`; duplicate names within a batch are accepted.
std::vector<AttachmentUpload> files(std::size_t count, std::size_t size = 1) {
  std::vector<AttachmentUpload> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(file(size));
  return out;
}

// The 1 is the link kind. The test for web links passes 0, which is refused.
FetchTarget host_path(std::size_t length) { return FetchTarget{std::vector<std::uint8_t>(length, 'p'), 1}; }

TEST(RelayQueues, BatchOfSixteenIsAcceptedSeventeenRefusedAsAWhole) {
  Joined joined;
  EXPECT_EQ(queue_relay_attachments(joined.handle, files(17)).error(),
            "at most 16 attachments can be queued at once");
  // The refused batch leaves no trace: its first sixteen files are not kept, so the count is still
  // zero and a full batch fits afterwards.
  EXPECT_EQ(file_transfer_counts(joined.handle.transfers)->queued_count, 0u);
  ASSERT_TRUE(queue_relay_attachments(joined.handle, files(16)));
  EXPECT_EQ(file_transfer_counts(joined.handle.transfers)->queued_count, 16u);
}

TEST(RelayQueues, FileSizeLimitIsInclusive) {
  Joined joined;
  std::vector<AttachmentUpload> too_big;
  too_big.push_back(file(kMaxTransferFileBytes + 1));
  EXPECT_EQ(queue_relay_attachments(joined.handle, std::move(too_big)).error(),
            "attachment exceeds the 20 MiB limit");
  std::vector<AttachmentUpload> at_limit;
  at_limit.push_back(file(kMaxTransferFileBytes));
  EXPECT_TRUE(queue_relay_attachments(joined.handle, std::move(at_limit)));
}

TEST(RelayQueues, InvalidNamesAndTypesAreRefused) {
  // Both ends of the length range are tried for each text. The type is optional and may be absent,
  // but one that is present and empty is refused.
  const std::vector<std::pair<AttachmentUpload, std::string>> cases = {
      {file(1, ""), "attachment name is invalid"},
      {file(1, std::string(256, 'n')), "attachment name is invalid"},
      {AttachmentUpload{"a", {1}, std::string()}, "attachment MIME type is invalid"},
      {AttachmentUpload{"a", {1}, std::string(128, 't')}, "attachment MIME type is invalid"},
  };
  for (const auto& [upload, error] : cases) {
    // A fresh session for each case, so that no refusal can be blamed on what an earlier case left
    // behind.
    Joined joined;
    std::vector<AttachmentUpload> batch{upload};
    EXPECT_EQ(queue_relay_attachments(joined.handle, std::move(batch)).error(), error);
  }
}

TEST(RelayQueues, SecondBatchWaitsUntilTheFirstFinishes) {
  Joined joined;
  // Two files of the largest size use up the bytes that may be pending. The next batch is a single
  // byte and is still refused, with only two files queued, so the byte total decides here and not
  // the count.
  ASSERT_TRUE(queue_relay_attachments(joined.handle, files(2, kMaxTransferFileBytes)));
  EXPECT_EQ(queue_relay_attachments(joined.handle, files(1)).error(), kWait);
  joined.drain_commands();  // the first batch's uploads end: their reservations are released
  EXPECT_EQ(file_transfer_counts(joined.handle.transfers), (FileTransferCounts{0, 0, false}));
  EXPECT_TRUE(queue_relay_attachments(joined.handle, files(1)));

  Joined by_count;
  // Small files reach the count limit instead: 16 and 16 make 32, and a 33rd is refused. The first
  // 32 are drained and another 32 accepted before that, which shows that draining resets the
  // count.
  ASSERT_TRUE(queue_relay_attachments(by_count.handle, files(16)));
  ASSERT_TRUE(queue_relay_attachments(by_count.handle, files(16)));
  by_count.drain_commands();
  ASSERT_TRUE(queue_relay_attachments(by_count.handle, files(16)));
  ASSERT_TRUE(queue_relay_attachments(by_count.handle, files(16)));
  EXPECT_EQ(queue_relay_attachments(by_count.handle, files(1)).error(), kWait);
}

TEST(RelayQueues, FullCommandQueueGivesTheReservationBack) {
  Joined joined;
  // Close commands fill the queue without reserving any transfer, so the counts checked below can
  // come only from the refused requests.
  for (std::size_t i = 0; i < kRelayCommandQueueCapacity; ++i)
    ASSERT_TRUE(close_live_share_relays(joined.handle));
  EXPECT_EQ(close_live_share_relays(joined.handle).error(), "relay command queue is unavailable");
  EXPECT_EQ(queue_relay_attachments(joined.handle, files(3)).error(), "attachment queue is unavailable");
  // The three files had a reservation that no command could carry away. It must be undone on this
  // failure path, or later batches would wait for a transfer that never started.
  EXPECT_EQ(file_transfer_counts(joined.handle.transfers), (FileTransferCounts{0, 0, false}));
  EXPECT_EQ(request_relay_file_fetch(joined.handle, host_path(4)).error(), "file fetch queue is unavailable");
  EXPECT_FALSE(file_transfer_counts(joined.handle.transfers)->fetch_active);
}

TEST(RelayQueues, FetchPathLengthBoundsAndWebLinks) {
  Joined joined;
  EXPECT_EQ(request_relay_file_fetch(joined.handle, host_path(0)).error(),
            "clickable file path is empty or too long");
  EXPECT_EQ(request_relay_file_fetch(joined.handle, host_path(kMaxFetchPathBytes + 1)).error(),
            "clickable file path is empty or too long");
  // The one-byte path has a valid length, so it is the link kind that causes this refusal.
  EXPECT_EQ(request_relay_file_fetch(joined.handle, FetchTarget{{'u'}, 0}).error(),
            "web links are opened locally, not fetched from the host");
  EXPECT_TRUE(request_relay_file_fetch(joined.handle, host_path(kMaxFetchPathBytes)));
}

TEST(RelayQueues, FetchIsRefusedWhileAnotherTransferIsPending) {
  Joined joined;
  ASSERT_TRUE(queue_relay_attachments(joined.handle, files(1)));
  EXPECT_EQ(request_relay_file_fetch(joined.handle, host_path(3)).error(), kWait);
  // Only the upload is queued: a refused fetch must not leave a command behind.
  EXPECT_EQ(joined.handle.commands->size(), 1u);
  joined.drain_commands();

  // The returned future is dropped at once, yet the fetch stays pending. The guard travels with
  // the command, so giving up on the answer does not free the slot.
  ASSERT_TRUE(request_relay_file_fetch(joined.handle, host_path(3)));
  EXPECT_EQ(request_relay_file_fetch(joined.handle, host_path(3)).error(), kWait);
  EXPECT_EQ(queue_relay_attachments(joined.handle, files(1)).error(), kWait);
  joined.drain_commands();  // the fetch ends with its guard
  EXPECT_TRUE(request_relay_file_fetch(joined.handle, host_path(3)));
}

TEST(RelayQueues, OperationsNeedAConnectedRelay) {
  Joined joined;
  // Only the state is marked; both queues are still open and empty. The refusals below therefore
  // come from the check of the relay's status.
  share_state::mark_relay_disconnected(joined.handle.relay, "gone");
  EXPECT_EQ(queue_relay_attachments(joined.handle, files(1)).error(), "Live Share relay is disconnected");
  EXPECT_EQ(request_relay_file_fetch(joined.handle, host_path(1)).error(),
            "Live Share relay is disconnected");
  const std::vector<std::uint8_t> key{'a'};
  EXPECT_EQ(joined.writer().write(key).error(),
            (RelayWriteError{std::errc::broken_pipe, "Live Share relay is disconnected"}));
}

TEST(RelayQueues, LongInputIsSplitIntoChunks) {
  Joined joined;
  const std::vector<std::uint8_t> paste(600000, 'v');
  ASSERT_TRUE(joined.writer().write_all(paste));
  std::vector<std::size_t> sizes;
  while (joined.input->size() > 0) sizes.push_back(joined.input->receive()->size());
  // 600,000 bytes split into two full chunks of 262,144, together 524,288, and a last one with the
  // remaining 75,712. The order of the chunks is the order of the paste.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{262144, 262144, 75712}));
}

TEST(RelayQueues, FullInputQueueDisconnectsTheRelay) {
  Joined joined;
  auto writer = joined.writer();
  const std::vector<std::uint8_t> key{'k'};
  for (std::size_t i = 0; i < kRelayInputQueueCapacity; ++i) ASSERT_TRUE(writer.write(key));
  // The key that does not fit is reported to the caller as an error, and the relay is marked
  // disconnected in the same call.
  EXPECT_EQ(writer.write(key).error(),
            (RelayWriteError{std::errc::operation_would_block, "Live Share input queue is full"}));
  EXPECT_EQ(share_state::relay_state_snapshot(joined.handle.relay).status,
            share_state::RelayStatus(
                share_state::relay_status::Disconnected{"relay input queue is full; disconnected"}));
  // The Disconnect command goes through the command queue, which still has room when the input
  // queue is full.
  auto command = joined.handle.commands->receive();
  ASSERT_TRUE(command);
  EXPECT_TRUE(std::holds_alternative<relay_command::Disconnect>(*command));
  // Input accepted earlier stays queued, and the refused key was not added.
  EXPECT_EQ(joined.input->size(), kRelayInputQueueCapacity);
}

TEST(RelayState, DisconnectKeepsTheFirstReasonAndRedraws) {
  Joined joined;
  share_state::mark_relay_disconnected(joined.handle.relay, "first");
  share_state::mark_relay_disconnected(joined.handle.relay, "second");
  EXPECT_EQ(share_state::relay_state_snapshot(joined.handle.relay).status,
            share_state::RelayStatus(share_state::relay_status::Disconnected{"first"}));
  // The second call leaves the reason alone but still asks for a redraw, hence two.
  EXPECT_EQ(joined.redraws.load(), 2);
}

TEST(RelayState, ProgressLinesSetAndClearTheErrorText) {
  Joined joined;
  const auto& relay = joined.handle.relay;
  share_state::set_relay_attachment_progress(
      relay, share_state::AttachmentProgress{"notes.md", share_state::StageFailed{"host refused"}, 1, 2});
  EXPECT_EQ(share_state::relay_state_snapshot(relay).transfer_error, "notes.md: host refused");
  // A new fetch line replaces the attachment line, but the failure text stays: starting another
  // transfer does not clear it. Sending, further down, behaves the same way, and only Done removes
  // the text.
  share_state::set_relay_file_fetch_progress(
      relay, share_state::FileFetchProgress{"log.txt", share_state::fetch_stage::Requested{}, 0, 0});
  auto snapshot = share_state::relay_state_snapshot(relay);
  EXPECT_FALSE(snapshot.attachment);
  EXPECT_EQ(snapshot.transfer_error, "notes.md: host refused");
  share_state::set_relay_attachment_progress(
      relay, share_state::AttachmentProgress{"b", share_state::attachment_stage::Sending{}, 1, 2});
  snapshot = share_state::relay_state_snapshot(relay);
  EXPECT_FALSE(snapshot.file_fetch);
  EXPECT_EQ(snapshot.transfer_error, "notes.md: host refused");
  share_state::set_relay_attachment_progress(
      relay, share_state::AttachmentProgress{"b", share_state::attachment_stage::Done{}, 2, 2});
  EXPECT_FALSE(share_state::relay_state_snapshot(relay).transfer_error);
}

TEST(SharingState, HostProgressAndViewerCounts) {
  int redraws = 0;
  auto sharing = share_state::make_sharing_state(std::nullopt, [&] { ++redraws; });
  share_state::set_viewer_counts(sharing, 3, 1);
  share_state::set_host_attachment_progress(
      sharing, share_state::AttachmentProgress{"x", share_state::StageFailed{"too big"}, 0, 9});
  const auto snapshot = share_state::live_share_state_snapshot(sharing);
  EXPECT_EQ(snapshot.connected_viewers, 3u);
  EXPECT_EQ(snapshot.active_viewers, 1u);
  EXPECT_EQ(snapshot.transfer_error, "x: too big");
  EXPECT_EQ(snapshot.status, share_state::SharingStatus(share_state::sharing_status::Live{}));
  // One redraw for each of the two changes; making the record and taking a snapshot ask for none.
  EXPECT_EQ(redraws, 2);
}

TEST(SharedState, PoisonedLocksGiveFixedTexts) {
  auto sharing = share_state::make_sharing_state(std::nullopt, {});
  sharing->record.poison();
  // Writing to a poisoned record must not throw, and the snapshot then answers with a fixed Ended
  // status instead of the stored one.
  share_state::set_viewer_counts(sharing, 5, 5);
  EXPECT_EQ(share_state::live_share_state_snapshot(sharing).status,
            share_state::SharingStatus(share_state::sharing_status::Ended{"sharing state is unavailable"}));

  Joined joined;
  joined.handle.relay->record.poison();
  const auto snapshot = share_state::relay_state_snapshot(joined.handle.relay);
  EXPECT_EQ(snapshot.metadata, (share_state::JoinedSessionMetadata{"", "", "localhost"}));
  EXPECT_EQ(snapshot.status,
            share_state::RelayStatus(share_state::relay_status::Disconnected{"relay state is unavailable"}));
  // An unreadable relay state counts as disconnected, so requests are refused with the ordinary
  // text for that.
  EXPECT_EQ(queue_relay_attachments(joined.handle, files(1)).error(), "Live Share relay is disconnected");

  Joined transfers_poisoned;
  // Here the relay is still connected and only the transfer state is poisoned. Uploads and fetches
  // each report that with their own text.
  transfers_poisoned.handle.transfers->poison();
  EXPECT_EQ(queue_relay_attachments(transfers_poisoned.handle, files(1)).error(),
            "attachment queue state is unavailable");
  EXPECT_EQ(request_relay_file_fetch(transfers_poisoned.handle, host_path(1)).error(),
            "file transfer state is unavailable");
}

}  // namespace
}  // namespace velbrin::share_engine
