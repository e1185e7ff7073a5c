/*
 * Builds sealed payloads in memory and runs them through the encoder, the decoder and the
 * validator. Small helpers make ids, filler bytes and a minimal valid session record; the tests
 * change one property at a time from there. Validation is a step of its own that can be called
 * directly, and decoding applies it too, so bytes that parse well can still be refused for what
 * they say. The tables pair an input with the exact error expected, which also pins which error
 * wins when an input breaks several rules.
 */
#include "relay/sealed_payload.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "text_helpers.h"

#include "relay/sealed_route.h"

namespace velbrin::relay {
namespace {

Bytes bytes_of(std::size_t n, std::uint8_t fill = 'x') { return Bytes(n, fill); }

ShareId id_of(std::uint8_t fill) {
  ShareId id;
  id.bytes.fill(fill);
  return id;
}

// Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
// returns one. On failure the empty vector keeps the caller from reading an error as a value, and
// its comparison then fails as well.
std::vector<std::uint8_t> plain(const SealedPayload& p) {
  auto bytes = encode_sealed_plaintext(p);
  EXPECT_TRUE(bytes);
  return bytes ? std::vector<std::uint8_t>(bytes->begin(), bytes->end()) : std::vector<std::uint8_t>{};
}

// Turns the result round: nullopt means the payload is valid. That lets one table hold accepted
// and refused payloads side by side.
std::optional<SealedPayloadError> error_of(const SealedPayload& p) {
  auto ok = validate_sealed_payload(p);
  if (ok) return std::nullopt;
  return ok.error();
}

// The smallest session record used here that passes validation. The first text may be empty, but
// the caption may not, hence "shell"; callers change a single field of the copy they get.
payload::SessionMetadata metadata() {
  SessionSummary summary;
  summary.location = "localhost";
  return payload::SessionMetadata{"", "shell", summary};
}

TEST(SealedPayload, ByteExamples) {
  EXPECT_EQ(plain(payload::TerminalInput{Bytes{0x6C, 0x73, 0x0D}}),
            (std::vector<std::uint8_t>{0x07, 0x03, 0x6C, 0x73, 0x0D}));
  // Kind 2, then sequence 5, 120 columns as 0x78 and 40 rows as 0x28. All three numbers are under
  // 128 and so take one byte apiece.
  EXPECT_EQ(plain(payload::TerminalResize{5, 120, 40}), (std::vector<std::uint8_t>{0x02, 0x05, 0x78, 0x28}));
  auto credit = plain(payload::TransferCredit{id_of(3), 2, 64});
  // One kind byte, 23 for the id (a length byte of 22 and 22 characters), and two one-byte
  // numbers, 26 in total. ASSERT, since the lines below index up to byte 25.
  ASSERT_EQ(credit.size(), 1u + 23u + 2u);
  EXPECT_EQ(credit[0], 0x0B);
  EXPECT_EQ(credit[1], 22);
  EXPECT_EQ(std::string(credit.begin() + 2, credit.begin() + 24), id_of(3).to_text());
  EXPECT_EQ(credit[24], 2);
  EXPECT_EQ(credit[25], 64);
}

// Sends at least one payload of each kind, 0 to 20, through validate, encode and decode and
// expects an equal value back. A new kind needs an entry in the list, as nothing here notices a
// missing one.
TEST(SealedPayload, EveryKindRoundTrips) {
  SessionSummary summary;
  summary.folder = "/home/u/project";
  summary.location = "host";
  summary.location_kind = SessionLocationKind::Ssh;
  summary.detail = "detail";
  summary.title = "title";
  summary.git = SessionGitFacts{"main", true, 1, 2, 3, 4, 5, 6, SessionWorktree{"wt", "repo"}};
  summary.tokens = SessionTokens{10, 20};
  summary.quota = SessionQuota{50.5f, std::nullopt, -5, 7};
  BridgeCapabilitySet set{
      1, 1, {BridgeCapability{"ws", BridgeLocation::SshTarget, "label", {BridgeOperation::Execute}, 10}}};
  BridgeExecuteCommand command{1, "req", "run", "ws", "src", {"ls", "-l"}, 1000};
  BridgeCommandEvent event{"req", "run", BridgeEventOutput{1, OutputStream::Stderr, bytes_of(3)}};
  BridgeOperationRequest request{
      1,  "req", "run", "ws", BridgeOperation::WriteFile, WriteFileArguments{"a/b.txt", bytes_of(10), true},
      500};
  BridgeOperationEvent report{"req", "run", BridgeOperation::ReadFile,
                              BridgeOperationResult{BridgeReadResult{bytes_of(4), true}}};
  // Kinds whose body has two forms appear twice: a transfer result as text and as an abort reason,
  // a file offer as an offer and as a refusal. Some values sit at a limit, such as 4096 columns, a
  // 65536-byte chunk, and 65537 bytes finished in 2 chunks.
  const std::vector<SealedPayload> payloads = {
      payload::SessionMetadata{"label", "caption", summary},
      payload::TerminalOutput{9, bytes_of(100)},
      payload::TerminalResize{9, 4096, 1},
      payload::SnapshotHeader{id_of(1), 3, SnapshotDescriptor{2, 10, 20, {}}},
      payload::SnapshotChunk{id_of(1), 0, bytes_of(10)},
      payload::SnapshotComplete{id_of(1), 1},
      payload::SnapshotAck{id_of(1), 0},
      payload::TerminalInput{bytes_of(1)},
      payload::AttachmentOffer{id_of(2), AttachmentKind{1}, 100, "a.png", "image/png"},
      payload::TransferChunk{id_of(2), 4, bytes_of(65536)},
      payload::TransferFinish{id_of(2), 65537, 2, {}},
      payload::TransferCredit{id_of(2), 0, 0},
      payload::TransferResult{id_of(2), std::string("saved")},
      payload::TransferResult{id_of(2), AttachmentAbortReason::OpenFailed},
      payload::FileFetchRequest{id_of(2), LinkKind{5}, "src/main.rs:10"},
      payload::FileFetchOffer{id_of(2), FileOffer{5, "f", std::nullopt}},
      payload::FileFetchOffer{id_of(2), AttachmentAbortReason::NotFound},
      payload::BridgeCapabilities{set},
      payload::BridgeExecuteRequest{command},
      payload::BridgeExecutionEvent{event},
      payload::BridgeFileRequest{request},
      payload::BridgeExecutionReport{report},
      payload::BridgeCancelRequest{{"req-1", "run-1"}},
  };
  for (const auto& p : payloads) {
    SCOPED_TRACE(p.index());
    // Asked before encoding, so that an entry breaking a rule is reported as such and with its
    // rule, not as an encoder failure.
    ASSERT_TRUE(validate_sealed_payload(p));
    auto bytes = encode_sealed_plaintext(p);
    ASSERT_TRUE(bytes);
    auto back = decode_sealed_plaintext(*bytes);
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(*back, p);
  }
}

TEST(SealedPayload, ValidationCodes) {
  using E = SealedPayloadError;
  // The percentage must lie in 0 to 100. Negative zero passes because it compares equal to 0. NaN
  // compares false with both ends, so a check written just as "below 0 or above 100" would let it
  // through.
  auto with_quota = [](float five) {
    auto m = metadata();
    m.summary->quota = SessionQuota{five, std::nullopt, std::nullopt, std::nullopt};
    return SealedPayload(m);
  };
  auto with_caption = [](std::string caption) {
    auto m = metadata();
    m.caption = std::move(caption);
    return SealedPayload(m);
  };
  // Values come in pairs around a limit: 65536 output bytes pass, 65537 do not. Rows with two
  // faults fix the order of checks: sequence 0 with no bytes reports the sequence, and 20971521
  // bytes in 0 chunks reports the size, not the count. The chunk count must be the length divided
  // by 65536, rounded up: 65536 gives 1, 65537 gives 2, and an empty transfer has 0. The name with
  // an embedded NUL is built with an explicit length, or it would end at "a".
  const std::vector<std::pair<SealedPayload, std::optional<E>>> cases = {
      {payload::TerminalOutput{0, Bytes{}}, E::ZeroTerminalSequence},
      {payload::TerminalOutput{1, Bytes{}}, E::EmptyPayload},
      {payload::TerminalOutput{1, bytes_of(65537)}, E::ExceedsRouteLimit},
      {payload::TerminalOutput{1, bytes_of(65536)}, std::nullopt},
      {payload::TerminalResize{1, 4096, 4096}, std::nullopt},
      {payload::TerminalResize{1, 0, 10}, E::InvalidTerminalDimensions},
      {payload::TerminalResize{1, 10, 4097}, E::InvalidTerminalDimensions},
      {payload::TerminalResize{0, 10, 10}, E::ZeroTerminalSequence},
      {payload::SnapshotHeader{{}, 1, SnapshotDescriptor{1, 10, 10, {}}}, E::InvalidSnapshotMetadata},
      {payload::SnapshotHeader{{}, 1, SnapshotDescriptor{2, 8388609, 10, {}}}, E::InvalidSnapshotMetadata},
      {payload::SnapshotHeader{{}, 1, SnapshotDescriptor{2, 10, 0, {}}}, E::InvalidSnapshotMetadata},
      {payload::SnapshotHeader{{}, 1, SnapshotDescriptor{2, 8388608, 67108864, {}}}, std::nullopt},
      {payload::SnapshotComplete{{}, 0}, E::InvalidSnapshotMetadata},
      {payload::TerminalInput{bytes_of(262144)}, std::nullopt},
      {payload::TerminalInput{bytes_of(262145)}, E::ExceedsRouteLimit},
      {payload::TransferFinish{{}, 0, 0, {}}, std::nullopt},
      {payload::TransferFinish{{}, 65536, 1, {}}, std::nullopt},
      {payload::TransferFinish{{}, 65537, 2, {}}, std::nullopt},
      {payload::TransferFinish{{}, 65537, 1, {}}, E::InvalidAttachmentMetadata},
      {payload::TransferFinish{{}, 20971521, 0, {}}, E::AttachmentTooLarge},
      {payload::TransferCredit{{}, 0, 0}, std::nullopt},
      {payload::TransferCredit{{}, 0, 65}, E::InvalidAttachmentMetadata},
      {payload::AttachmentOffer{{}, {}, 1, std::string(256, 'n'), std::nullopt}, E::InvalidBoundedText},
      {payload::AttachmentOffer{{}, {}, 1, "n", std::string(128, 't')}, E::InvalidAttachmentMetadata},
      {payload::AttachmentOffer{{}, {}, 1, std::string("a\0b", 3), std::nullopt}, E::InvalidBoundedText},
      {payload::AttachmentOffer{{}, {}, 20971521, "n", std::nullopt}, E::AttachmentTooLarge},
      {payload::FileFetchOffer{{}, AttachmentAbortReason::Rejected}, std::nullopt},
      {payload::FileFetchOffer{{}, FileOffer{20971521, "n", std::nullopt}}, E::AttachmentTooLarge},
      {payload::TransferResult{{}, std::string()}, E::InvalidBoundedText},
      {payload::FileFetchRequest{{}, LinkKind::Web, std::string(8193, 'p')}, E::InvalidBoundedText},
      {metadata(), std::nullopt},
      {with_caption(""), E::InvalidBoundedText},
      {with_caption(std::string(65, 'c')), E::InvalidBoundedText},
      {with_quota(100.0f), std::nullopt},
      {with_quota(-0.0f), std::nullopt},
      {with_quota(100.5f), E::InvalidQuotaMetadata},
      {with_quota(-1.0f), E::InvalidQuotaMetadata},
      {with_quota(std::numeric_limits<float>::infinity()), E::InvalidQuotaMetadata},
      {with_quota(std::nanf("")), E::InvalidQuotaMetadata},
      {payload::BridgeCapabilities{BridgeCapabilitySet{2, 1, {}}}, E::InvalidBridgePayload},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Rows have no names, so the index, counted from 0, is what leads from a failure to its row.
    SCOPED_TRACE(i);
    EXPECT_EQ(error_of(cases[i].first), cases[i].second);
  }
}

TEST(SealedPayload, DecodeRefusals) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    SealedPlaintextError::Kind kind;
    // Compared just for the Encoding kind; the other rows leave it at its default.
    CompactDecodeError encoding;
  };
  // A file fetch request up to the end of its id: kind 13, text length 22, then the characters.
  // The variants below append to a copy or follow the same pattern.
  std::vector<std::uint8_t> fetch = {13, 22};
  const std::string sid = id_of(0).to_text();
  fetch.insert(fetch.end(), sid.begin(), sid.end());
  auto bad_link = fetch;
  // Link kind 6 is one past 5, which the round trip above accepts. The path after it is well
  // formed, so the kind is the sole reason to refuse.
  bad_link.insert(bad_link.end(), {6, 1, 'a'});
  std::vector<std::uint8_t> bad_id = {13, 22};
  // Twenty-two base64url characters carry 132 bits for a 128-bit id, so the last four bits are
  // spare and must be zero. "B" has the value 1 and sets one of them; accepting it would give one
  // id several spellings.
  const std::string noncanonical = testing::repeated(21, 'A', "B");
  bad_id.insert(bad_id.end(), noncanonical.begin(), noncanonical.end());
  bad_id.insert(bad_id.end(), {1, 1, 'a'});
  std::vector<std::uint8_t> bad_attachment = {8, 22};
  bad_attachment.insert(bad_attachment.end(), sid.begin(), sid.end());
  // Attachment kind 2, followed by a valid size of 1, the name "n" and no media type.
  bad_attachment.insert(bad_attachment.end(), {2, 1, 1, 'n', 0});
  // The kinds separate three stages. Bytes that do not parse are Encoding errors, such as kind 21,
  // one past the last. Bytes left after a complete record are TrailingData. Records that parse but
  // break a rule are Payload errors: {7, 0} is terminal input of length zero, and {20, 0, 1, 'u'}
  // is a cancel request whose first id is empty.
  const std::vector<Case> cases = {
      {{}, SealedPlaintextError::Kind::Encoding, CompactDecodeError::Truncated},
      {{21}, SealedPlaintextError::Kind::Encoding, CompactDecodeError::InvalidValue},
      {{20, 0, 1, 'u'}, SealedPlaintextError::Kind::Payload, {}},
      {bad_link, SealedPlaintextError::Kind::Encoding, CompactDecodeError::InvalidValue},
      {bad_id, SealedPlaintextError::Kind::Encoding, CompactDecodeError::InvalidValue},
      {bad_attachment, SealedPlaintextError::Kind::Encoding, CompactDecodeError::InvalidValue},
      {{7, 3, 1, 2, 3, 0}, SealedPlaintextError::Kind::TrailingData, {}},
      {{7, 0}, SealedPlaintextError::Kind::Payload, {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    auto r = decode_sealed_plaintext(cases[i].bytes);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, cases[i].kind);
    if (cases[i].kind == SealedPlaintextError::Kind::Encoding) {
      EXPECT_EQ(r.error().encoding, cases[i].encoding);
    }
  }
  std::vector<std::uint8_t> huge(kMaxSealedBytes + 1, 0);
  // The zeros would start a kind 0 record, yet the answer is TooLarge: the size limit wins over
  // whatever else the bytes get wrong.
  EXPECT_EQ(decode_sealed_plaintext(huge).error().kind, SealedPlaintextError::Kind::TooLarge);
  // A Payload error gives the validator's own sentence as its text, with nothing added.
  EXPECT_EQ(decode_sealed_plaintext(std::vector<std::uint8_t>{7, 0}).error().text(),
            "sealed payload must not be empty");
}

TEST(SealedPayload, ErrorTexts) {
  EXPECT_EQ(sealed_payload_error_text(SealedPayloadError::RouteMetadataMismatch),
            "broker-visible metadata does not match encrypted payload");
  EXPECT_EQ(sealed_payload_error_text(SealedPayloadError::InvalidBridgePayload),
            "Agent Bridge execution payload is invalid");
}

}  // namespace
}  // namespace velbrin::relay
