#include <gtest/gtest.h>

#include "relay_link/route_sequences.h"
#include "share_engine/host_framing.h"
#include "share_engine/host_reconnect.h"
#include "share_engine/texts.h"

namespace velbrin::share_engine {
namespace {

using relay::CloseReason;
using relay::ControlErrorCode;

TEST(LiveShareTexts, ControlErrorsAndCloseReasons) {
  const std::vector<std::pair<ControlErrorCode, std::string>> codes = {
      {ControlErrorCode::InternalError, "Live Share broker rejected the session: InternalError"},
      {ControlErrorCode::RateLimited, "Live Share broker rejected the session: RateLimited"},
      {ControlErrorCode::RoomClosed, "Live Share room is already closed"},
      {ControlErrorCode::UnknownRoom, "Live Share room is already closed"},
      {ControlErrorCode::TokenRevoked, "Live Share invite was revoked or replaced"},
  };
  for (const auto& [code, text] : codes) EXPECT_EQ(control_error_text(code), text);
  for (int i = 0; i < 7; ++i) {
    const auto reason = static_cast<CloseReason>(i);
    EXPECT_EQ(close_reason_text(reason).starts_with("Live Share "), reason != CloseReason::HostStopped);
  }
}

TEST(LiveShareTexts, TransferSizes) {
  const std::vector<std::pair<std::uint64_t, std::string>> sizes = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KiB"},
      {1536, "1.5 KiB"},
      {1048575, "1024.0 KiB"},
      {1048576, "1.0 MiB"},
      {20971520, "20.0 MiB"},
      {2147483648ull, "2048.0 MiB"},
      {~0ull, "17592186044416.0 MiB"},
  };
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(transfer_size_text(bytes), text) << bytes;
}

TEST(LiveShareTexts, UploadRows) {
  const std::optional<std::string> previous = "timed out";
  EXPECT_EQ(
      transfer_status_label({"a", share_state::attachment_stage::Sending{}, 0, 10}, std::nullopt)->label,
      "Waiting for Host credit…");
  EXPECT_EQ(
      transfer_status_label({"a", share_state::attachment_stage::Sending{}, 1572864, 20971520}, std::nullopt)
          ->label,
      "1.5 MiB / 20.0 MiB");
  EXPECT_EQ(transfer_status_label({"a", share_state::attachment_stage::Queued{}, 0, 1}, previous)->label,
            "Queued for relay… · previous failure: timed out");
  EXPECT_EQ(transfer_status_label({"a", share_state::StageFailed{"no"}, 0, 1}, previous)->label,
            "Upload failed: no");
  EXPECT_FALSE(transfer_status_label({"a", share_state::attachment_stage::Done{}, 1, 1}, previous));
}

TEST(LiveShareTexts, TabLabelSuffixes) {
  EXPECT_EQ(attachment_label_suffix("Relay", {"a", share_state::attachment_stage::Sending{}, 42, 100},
                                    std::nullopt, TransferSide::Joiner),
            " [Relay · upload 42%]");
  EXPECT_EQ(attachment_label_suffix("Relay", {"a", share_state::attachment_stage::Sending{}, 0, 0},
                                    std::nullopt, TransferSide::Joiner),
            " [Relay · upload 100%]");
  EXPECT_EQ(attachment_label_suffix("Shared:1", {"a", share_state::attachment_stage::Sending{}, 9, 3},
                                    std::nullopt, TransferSide::Host),
            " [Shared:1 · receive 100%]");
  const std::string forty(40, 'f');
  EXPECT_EQ(attachment_label_suffix("Relay", {"a", share_state::StageFailed{forty}, 0, 1}, forty,
                                    TransferSide::Joiner),
            " [Relay · attach failed: " + std::string(27, 'f') + "…]");
  EXPECT_EQ(attachment_label_suffix("Relay", {"a", share_state::attachment_stage::Queued{}, 0, 1}, forty,
                                    TransferSide::Joiner),
            " [Relay · attach queued · last failure: " + std::string(23, 'f') + "…]");
  EXPECT_EQ(file_fetch_label_suffix("Shared:2", {"f", share_state::fetch_stage::Sending{}, 80, 100},
                                    TransferSide::Host),
            " [Shared:2 · send 80%]");
  EXPECT_EQ(
      file_fetch_label_suffix("Relay", {"f", share_state::fetch_stage::Done{}, 1, 1}, TransferSide::Joiner),
      " [Relay · downloaded]");
  EXPECT_EQ(file_fetch_label_suffix("Relay", {"f", share_state::fetch_stage::Sending{}, ~0ull, 1},
                                    TransferSide::Joiner),
            " [Relay · send 100%]");
}

TEST(LiveShareTexts, CommandsDuringReconnect) {
  std::deque<QueuedAttachment> carry_over;
  EXPECT_EQ(relay_command_during_reconnect(std::nullopt, carry_over).error(), "relay controller closed");
  EXPECT_EQ(relay_command_during_reconnect(RelayCommand(relay_command::Disconnect{}), carry_over).error(),
            "relay disconnected");

  auto transfers = make_file_transfer_state();
  relay_command::FetchFile fetch{{}, {'p'}, 1, FetchGuard(transfers)};
  auto reply = fetch.reply.get_future();
  EXPECT_TRUE(relay_command_during_reconnect(RelayCommand(std::move(fetch)), carry_over));
  EXPECT_EQ(reply.get().error(), "Live Share host is reconnecting");

  relay_command::QueueAttachments queued;
  queued.attachments.push_back({AttachmentUpload{"one", {1}, {}}, UploadReservation(transfers, 1)});
  queued.attachments.push_back({AttachmentUpload{"two", {2}, {}}, UploadReservation(transfers, 1)});
  EXPECT_TRUE(relay_command_during_reconnect(RelayCommand(std::move(queued)), carry_over));
  ASSERT_EQ(carry_over.size(), 2u);
  EXPECT_EQ(carry_over[0].upload.name, "one");
  EXPECT_EQ(carry_over[1].upload.name, "two");
}

TEST(RouteSequences, EachKindStartsAtOneAndTheMaximumIsFinal) {
  RouteSequenceTable table;
  EXPECT_EQ(next_sealed_route_sequence(table, 1), 1u);
  EXPECT_EQ(next_sealed_route_sequence(table, 1), 2u);
  EXPECT_EQ(next_sealed_route_sequence(table, 0), 1u);
  table[5] = ~0ull;
  EXPECT_EQ(next_sealed_route_sequence(table, 5).error(), "sealed route sequence is exhausted");
  EXPECT_EQ(table[5], ~0ull);
}

TEST(HostFraming, SnapshotDescriptorBounds) {
  const auto descriptor = [](std::uint16_t codec, std::uint64_t compressed, std::uint64_t decoded) {
    relay::SnapshotDescriptor d;
    d.codec_version = codec;
    d.compressed_len = compressed;
    d.decoded_len = decoded;
    return d;
  };
  constexpr std::uint64_t kMiB = 1024 * 1024;
  EXPECT_TRUE(check_snapshot_descriptor(descriptor(2, 8 * kMiB, 64 * kMiB)));
  const std::vector<std::pair<relay::SnapshotDescriptor, std::string>> refused = {
      {descriptor(3, 1, 1), "snapshot codec version is unsupported"},
      {descriptor(2, 0, 1), "snapshot descriptor contains an empty size"},
      {descriptor(2, 8 * kMiB + 1, 1), "compressed snapshot exceeds its size limit"},
      {descriptor(2, 1, 64 * kMiB + 1), "decoded snapshot exceeds its size limit"},
  };
  for (const auto& [d, text] : refused) EXPECT_EQ(check_snapshot_descriptor(d).error(), text);
}

TEST(HostReconnect, PausesGrowToFifteenSeconds) {
  std::vector<long> pauses;
  std::chrono::seconds pause{0};
  for (int i = 0; i < 7; ++i) {
    pauses.push_back(static_cast<long>(pause.count()));
    pause = next_reconnect_pause(pause);
  }
  EXPECT_EQ(pauses, (std::vector<long>{0, 1, 2, 4, 8, 15, 15}));
}

}  // namespace
}  // namespace velbrin::share_engine
