// The chunked transfer exchange without a broker: the sender's credit rules, the receiver's
// chunk and finish checks, and the host's attachment steps driven payload by payload.

#include <gtest/gtest.h>

#include "relay/snapshot_codec.h"
#include "share_engine/host_transfers.h"
#include "share_engine/joiner_transfers.h"
#include "share_engine/texts.h"
#include "share_engine/transfer_flow.h"
#include "testing/temp_folder.h"

namespace velbrin::share_engine {
namespace {

namespace payload = relay::payload;
using Reason = relay::AttachmentAbortReason;

// Ids made from different numbers differ in their first byte, and the tests rely on equal numbers
// giving equal ids.
relay::ShareId id_of(std::uint8_t first) {
  relay::ShareId id;
  id.bytes[0] = first;
  return id;
}

TEST(TransferFlow, ChunkCountsRoundUpAndAnEmptyFileHasNone) {
  EXPECT_EQ(*attachment_chunk_count(0), 0u);
  EXPECT_EQ(*attachment_chunk_count(1), 1u);
  EXPECT_EQ(*attachment_chunk_count(3 * 65536), 3u);
  EXPECT_EQ(*attachment_chunk_count(3 * 65536 + 1), 4u);
  // 65536 << 32 bytes make 2^32 chunks, one more than a 32-bit count can hold, so the call has to
  // report an error instead of wrapping to 0.
  EXPECT_EQ(attachment_chunk_count(65536ull << 32).error(), "attachment has too many chunks");
}

// Two distinct texts let each case show which of the two groups of checks refused the credit.
constexpr CreditTexts kTexts{"bad ack", "bad window"};

TEST(TransferFlow, CreditsAreCheckedAgainstWhatWasSent) {
  // A granted credit yields the end of the sendable range, acknowledged plus window: 12 and 4
  // allow chunks up to, but not including, 16. That end may lie neither beyond the 20 chunks nor
  // before the 14 already sent, so 14 + 7 = 21 and 10 + 3 = 13 are both refused as a bad window.
  struct Case {
    const char* name;
    std::uint32_t acknowledged;
    std::uint32_t window;
    bool finish_sent;
    std::uint8_t transfer;
    expected<std::uint32_t, std::string> outcome;
  };
  // 20 chunks, 14 sent, 10 acknowledged; windows up to 8.
  const Case cases[] = {
      {"up to the last chunk", 14, 6, false, 1, 20u},
      {"within", 12, 4, false, 1, 16u},
      {"nothing new", 10, 4, false, 1, 14u},
      {"another transfer", 14, 6, false, 2, fail(std::string("bad ack"))},
      {"after the finish", 14, 6, true, 1, fail(std::string("bad ack"))},
      {"acknowledged going back", 9, 8, false, 1, fail(std::string("bad ack"))},
      {"acknowledged beyond the sent", 15, 1, false, 1, fail(std::string("bad ack"))},
      {"window above the limit", 12, 9, false, 1, fail(std::string("bad ack"))},
      {"beyond the last chunk", 14, 7, false, 1, fail(std::string("bad window"))},
      {"ending before the sent", 10, 3, false, 1, fail(std::string("bad window"))},
  };
  for (const auto& c : cases) {
    // The numbers after the empty digest are the chunk count, the chunks sent and the chunks
    // acknowledged. A fresh transfer is built for each case, so no credit affects the next one.
    OutgoingTransfer transfer{id_of(1), "f",          std::vector<std::uint8_t>(20 * 65536), {}, 20, 14,
                              10,       c.finish_sent};
    auto outcome = accept_credit(transfer, {id_of(c.transfer), c.acknowledged, c.window}, 8, kTexts);
    if (c.outcome) {
      ASSERT_TRUE(outcome) << c.name << ": " << outcome.error();
      EXPECT_EQ(*outcome, *c.outcome) << c.name;
    } else {
      ASSERT_FALSE(outcome) << c.name;
      EXPECT_EQ(outcome.error(), c.outcome.error()) << c.name;
    }
    // A refused credit must leave the transfer as it was, with 10 chunks acknowledged; only an
    // accepted one moves the mark.
    EXPECT_EQ(transfer.acknowledged, outcome ? c.acknowledged : 10u) << c.name;
  }
}

TEST(TransferFlow, TheSenderStaysWithinTheWindowAndFinishesAfterTheLastAcknowledgement) {
  std::vector<relay::SealedPayload> sent;
  // Records payloads in sending order and always reports success, so the size of `sent` tells how
  // far the sender went after each credit.
  const SendTransferPayload send = [&](const relay::RouteMetadata&, relay::SealedPayload p) {
    sent.push_back(std::move(p));
    return expected<void, std::string>{};
  };
  const auto bytes = std::vector<std::uint8_t>(2 * 65536 + 5, 7);
  OutgoingTransfer transfer{id_of(1), "f", bytes, relay::sha256(bytes), 3};
  // Acknowledged 0 and window 2 give end 2: chunks 0 and 1 go out, and the third has to wait for
  // the next credit.
  auto end = accept_credit(transfer, {id_of(1), 0, 2}, 2, kTexts);
  ASSERT_TRUE(send_granted_chunks(transfer, *end, id_of(9), send, [] {}));
  ASSERT_EQ(sent.size(), 2u);
  // End is now 2 + 1 = 3, which releases the last chunk. Having sent everything is not enough for
  // the finish, as the receiver has confirmed only two chunks.
  end = accept_credit(transfer, {id_of(1), 2, 1}, 2, kTexts);
  ASSERT_TRUE(send_granted_chunks(transfer, *end, id_of(9), send, [] {}));
  ASSERT_EQ(sent.size(), 3u);  // the last chunk, 5 bytes; not yet acknowledged, so no finish
  EXPECT_EQ(std::get<payload::TransferChunk>(sent[2]).data.size(), 5u);
  // A window of 0 is valid here because 3 + 0 equals the chunks already sent. No chunk is left to
  // send, but the last acknowledgement has arrived, so this call sends the finish.
  end = accept_credit(transfer, {id_of(1), 3, 0}, 2, kTexts);
  ASSERT_TRUE(send_granted_chunks(transfer, *end, id_of(9), send, [] {}));
  ASSERT_EQ(sent.size(), 4u);
  const auto& finish = std::get<payload::TransferFinish>(sent[3]);
  EXPECT_EQ(finish.chunk_count, 3u);
  EXPECT_EQ(finish.size, bytes.size());
  EXPECT_EQ(finish.sha256, relay::sha256(bytes));
}

TEST(TransferFlow, TheFinishFailsOnTheFirstFaultFound) {
  const auto bytes = std::vector<std::uint8_t>(65536 + 10, 3);
  // Cuts the half-open range from `from` to `to` out of the file and gives it any index, so a case
  // can pair a wrong index or length with real data.
  const auto chunk = [&](std::uint32_t index, std::size_t from, std::size_t to) {
    return payload::TransferChunk{id_of(1), index,
                                  relay::Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                               bytes.begin() + static_cast<std::ptrdiff_t>(to))};
  };
  const payload::TransferFinish finish{id_of(1), bytes.size(), 2, relay::sha256(bytes)};
  struct Case {
    const char* name;
    std::vector<payload::TransferChunk> chunks;
    payload::TransferFinish finish;
    std::optional<Reason> failure;
  };
  auto wrong_digest = finish;
  // One flipped bit leaves size and count correct, so only the comparison of digests can fail.
  wrong_digest.sha256[0] ^= 1;
  auto wrong_count = finish;
  wrong_count.chunk_count = 3;
  const Case cases[] = {
      {"complete", {chunk(0, 0, 65536), chunk(1, 65536, bytes.size())}, finish, std::nullopt},
      {"out of order", {chunk(1, 65536, bytes.size()), chunk(0, 0, 65536)}, finish, Reason::InvalidChunk},
      {"short chunk", {chunk(0, 0, 100), chunk(1, 65536, bytes.size())}, finish, Reason::InvalidChunk},
      {"missing chunk", {chunk(0, 0, 65536)}, finish, Reason::InvalidMetadata},
      {"count disagrees",
       {chunk(0, 0, 65536), chunk(1, 65536, bytes.size())},
       wrong_count,
       Reason::InvalidMetadata},
      {"digest disagrees",
       {chunk(0, 0, 65536), chunk(1, 65536, bytes.size())},
       wrong_digest,
       Reason::IntegrityMismatch},
  };
  for (const auto& c : cases) {
    IncomingTransfer incoming{id_of(1), "f", bytes.size(), 2};
    // accept_chunk succeeds even for a chunk that is out of order or too short. The fault is
    // remembered in the transfer, and finish_failure reports it later.
    for (const auto& piece : c.chunks) ASSERT_TRUE(accept_chunk(incoming, piece, "exhausted")) << c.name;
    // Faulty chunks must not make the buffer grow beyond the size that was announced.
    EXPECT_LE(incoming.bytes.size(), bytes.size()) << c.name;
    // An empty result means the file is complete. A remembered chunk fault wins over later checks:
    // the short chunk also leaves too few bytes, yet the answer is InvalidChunk and not
    // InvalidMetadata.
    EXPECT_EQ(finish_failure(incoming, c.finish), c.failure) << c.name;
  }
}

// The host's attachment steps with a joiner that misbehaves.
struct HostUnderTest {
  // Must stay declared before `host`, which is constructed from it; members are initialised in the
  // order of their declaration.
  share_state::SharedSharingState sharing = share_state::make_sharing_state(std::nullopt, {});
  HostTransfers host{{{}, sharing, {}, {}, 4}};
  std::vector<relay::SealedPayload> sent;
  // The lambda holds `this`, so a copied or moved HostUnderTest would still record into the old
  // object's `sent`.
  SendTransferPayload send = [this](const relay::RouteMetadata&, relay::SealedPayload p) {
    sent.push_back(std::move(p));
    return expected<void, std::string>{};
  };
  // Offers a file as joiner 7 and returns what on_payload says: empty when the exchange may go on,
  // otherwise the text of the protocol fault. The offered name has a folder part, so a test can
  // see whether it was stripped.
  std::optional<std::string> offer(std::uint8_t transfer, std::uint64_t size) {
    return host.on_payload(id_of(7), payload::AttachmentOffer{id_of(transfer), {}, size, "../x.txt", {}},
                           send);
  }
};

TEST(HostAttachments, AChunkOutOfOrderFailsTheAttachmentAtItsFinishOnly) {
  HostUnderTest t;
  const auto bytes = std::vector<std::uint8_t>(65536 + 1, 1);
  ASSERT_EQ(t.offer(1, bytes.size()), std::nullopt);
  // 65537 bytes need two chunks, and the first credit grants both from the start: nothing
  // acknowledged, window 2.
  EXPECT_EQ(std::get<payload::TransferCredit>(t.sent.back()), (payload::TransferCredit{id_of(1), 0, 2}));
  // Index 1 comes while 0 is expected. This spoils the attachment but is no protocol fault, so the
  // host returns nothing and the connection stays.
  ASSERT_EQ(t.host.on_payload(id_of(7), payload::TransferChunk{id_of(1), 1, relay::Bytes(1, 1)}, t.send),
            std::nullopt);
  // The missing first chunk arriving afterwards does not repair the order.
  ASSERT_EQ(t.host.on_payload(id_of(7), payload::TransferChunk{id_of(1), 0, relay::Bytes(65536, 1)}, t.send),
            std::nullopt);
  // Size, count and digest all agree with the file, so the failure that follows can only come from
  // the remembered chunk order.
  ASSERT_EQ(t.host.on_payload(
                id_of(7), payload::TransferFinish{id_of(1), bytes.size(), 2, relay::sha256(bytes)}, t.send),
            std::nullopt);
  EXPECT_EQ(std::get<payload::TransferResult>(t.sent.back()),
            (payload::TransferResult{id_of(1), Reason::InvalidChunk}));
  // The joiner hears the reason as a code, while the host's own state shows the stripped name and
  // a readable text.
  const auto line = share_state::live_share_state_snapshot(t.sharing).attachment;
  ASSERT_TRUE(line);
  EXPECT_EQ(line->name, "x.txt");
  EXPECT_EQ(line->stage,
            share_state::AttachmentStage(share_state::StageFailed{"attachment data is invalid"}));
  // The joiner may offer its next file.
  EXPECT_EQ(t.offer(2, 0), std::nullopt);
}

TEST(HostAttachments, ProtocolFaultsEndTheConnection) {
  HostUnderTest t;
  EXPECT_EQ(t.host.on_payload(id_of(7), payload::TransferChunk{id_of(1), 0, relay::Bytes(1, 1)}, t.send),
            "Live Share joiner sent a chunk without an offer");
  // Transfer 1 stays open for the rest of the test. The refused second offer does not replace it,
  // or the chunk for transfer 2 below would be accepted instead of being reported as a changed id.
  ASSERT_EQ(t.offer(1, 10), std::nullopt);
  EXPECT_EQ(t.offer(2, 10), "Live Share joiner offered overlapping attachments");
  EXPECT_EQ(t.host.on_payload(id_of(7), payload::TransferChunk{id_of(2), 0, relay::Bytes(10, 1)}, t.send),
            "Live Share joiner changed attachment transfer ID");
  EXPECT_EQ(t.host.on_payload(id_of(7), payload::TransferFinish{id_of(2), 10, 1, {}}, t.send),
            "Live Share joiner finished the wrong attachment");
  // A result carrying a text answers a file fetch, not an attachment. This joiner has no fetch
  // running, so the host knows no transfer to complete.
  EXPECT_EQ(t.host.on_payload(id_of(7), payload::TransferResult{id_of(2), std::string("downloaded")}, t.send),
            "Live Share joiner completed an unknown file fetch");
}

TEST(HostAttachments, AnAbortOrALeavingJoinerForgetsTheTransfer) {
  HostUnderTest t;
  ASSERT_EQ(t.offer(1, 10), std::nullopt);
  t.host.on_abort({{relay::ShareId{}, id_of(7), id_of(1), Reason::Timeout}});
  EXPECT_EQ(share_state::live_share_state_snapshot(t.sharing).attachment->stage,
            share_state::AttachmentStage(share_state::StageFailed{attachment_abort_text(Reason::Timeout)}));
  // This offer also checks the abort: had transfer 1 still been held, it would be refused as
  // overlapping.
  ASSERT_EQ(t.offer(2, 10), std::nullopt);
  // Transfer 2 is still open here, so the next offer can only pass if leaving has dropped it.
  t.host.forget_joiner(id_of(7));
  EXPECT_EQ(t.offer(3, 10), std::nullopt);
}

// A fetched file whose session ends before the joiner loop took it: nobody will open it, so it
// does not stay on disk, whether its staging finished before the end or after.
TEST(JoinerFetches, AFileStagedForAnEndedSessionIsRemovedAgain) {
  testing_support::TempFolder downloads;
  const std::vector<std::uint8_t> bytes{'h', 'e', 'l', 'l', 'o'};
  // Declared outside the block so that the future outlives the joiner. It is never read, which
  // makes this the case of a file that nobody took.
  std::future<FetchReply> reply;
  {
    JoinerTransfers joiner({share_state::make_relay_state({}, {}), downloads.path(), id_of(3),
                            std::make_shared<relay_link::Wakeup>()});
    joiner.set_connection(id_of(7), 4);
    std::vector<relay::SealedPayload> sent;
    const SendTransferPayload send = [&](const relay::RouteMetadata&, relay::SealedPayload p) {
      sent.push_back(std::move(p));
      return expected<void, std::string>{};
    };
    relay_command::FetchFile command{
        {}, {'n', 'o', 't', 'e', 's', '.', 't', 'x', 't'}, 2, FetchGuard(make_file_transfer_state())};
    // The future has to be taken before the command is moved into fetch.
    reply = command.reply.get_future();
    ASSERT_EQ(joiner.fetch(std::move(command), send), std::nullopt);
    // The joiner picks the transfer id itself, so the test reads it from the request; the offer,
    // chunk and finish must carry the same one.
    const auto transfer = std::get<payload::FileFetchRequest>(sent.back()).transfer_id;
    ASSERT_EQ(joiner.on_offer({transfer, relay::FileOffer{bytes.size(), "notes.txt", {}}}, send),
              std::nullopt);
    ASSERT_EQ(joiner.on_chunk({transfer, 0, relay::Bytes(bytes.begin(), bytes.end())}, send), std::nullopt);
    // With the only chunk in place and a matching digest, this finish completes the file. The
    // block then ends at once, and the joiner is destroyed with the reply unclaimed.
    ASSERT_EQ(joiner.on_finish({transfer, bytes.size(), 1, relay::sha256(bytes)}, send), std::nullopt);
  }
  std::vector<std::filesystem::path> left;
  // The scan starts right after the joiner is gone and does not wait, so the removal has to be
  // over by the time its destruction returns. The shared live-share-open folder is not counted.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(downloads.path()))
    if (!entry.is_directory() || entry.path().filename() != "live-share-open") left.push_back(entry.path());
  // The room's folder may stay; the transfer's folder and its file do not.
  EXPECT_LE(left.size(), 1u);
  for (const auto& path : left) EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
}

}  // namespace
}  // namespace velbrin::share_engine
