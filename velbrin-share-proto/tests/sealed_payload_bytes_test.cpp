// Payloads written byte by byte from the wire layout, read and written back.
#include <gtest/gtest.h>

#include "text_helpers.h"

#include "relay/sealed_payload.h"

namespace velbrin::relay {
namespace {

using B = std::vector<std::uint8_t>;

const std::string kId = testing::repeated(21, 'A', "Q");  // bytes 0 x 15, then 0x40

// Each inner brace list is a run of bytes appended in wire order. A repeated byte needs the
// parenthesised form: B(32, 0xAB) is 32 bytes, while B{32, 0xAB} would be two.
B cat(std::initializer_list<B> parts) {
  B out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Writes the size as a single byte before the characters, which is enough for the short strings
// used here; the cast would cut a size over 255 without a word.
B text(std::string_view s) {
  B out{static_cast<std::uint8_t>(s.size())};
  for (const char c : s) out.push_back(static_cast<std::uint8_t>(c));
  return out;
}
// Dereferences the parse result unchecked, so kId must stay an id that parse_share_id accepts.
ShareId id() { return *parse_share_id(kId); }

// Pairs hand-written bytes with the payload they stand for and checks both directions. The leading
// byte is the kind number, and the fields follow without names or padding, so a reordered or added
// field shows up here as changed bytes.
TEST(SealedPayloadBytes, FixedVectors) {
  SessionSummary summary;
  summary.location = "localhost";
  summary.title = "tttt";
  summary.git = SessionGitFacts{"main", true, 2, 3, 4, 5, 6, 0, std::nullopt};
  // On the wire this quota is 1 (present), 1 and 00 00 C8 42 (100.0f, little-endian), 0 (absent),
  // 1 and 2 (the signed value 1), 0 (absent).
  summary.quota = SessionQuota{100.0f, std::nullopt, 1, std::nullopt};
  BridgeCapabilitySet caps{
      1,
      1,
      {{"ws", BridgeLocation::Workspace, "wk", {BridgeOperation::Execute, BridgeOperation::ReadFile}, 1000}}};
  // Integers take seven bits per byte, low bits first, with the top bit set while more follow: 300
  // is 2 x 128 + 44, so 0xAC 0x02, and 1000 is 7 x 128 + 104, so 0xE8 0x07. Signed values are
  // zigzag coded first: 2147483647 becomes 4294967294, written FE FF FF FF 0F.
  const std::vector<std::pair<B, SealedPayload>> cases = {
      {cat({{0},
            text(""),
            text("cap"),
            text(""),
            text("localhost"),
            {0, 0, 1},
            text("tttt"),
            {1},
            text("main"),
            {1, 2, 3, 4, 5, 6, 0, 0},
            {0},
            {1, 1, 0x00, 0x00, 0xC8, 0x42, 0, 1, 2, 0}}),
       payload::SessionMetadata{"", "cap", summary}},
      {cat({{3}, text(kId), {7, 2, 10, 20}, B(32, 0xAB)}),
       payload::SnapshotHeader{id(), 7,
                               SnapshotDescriptor{2, 10, 20,
                                                  [] {
                                                    std::array<std::uint8_t, 32> d;
                                                    d.fill(0xAB);
                                                    return d;
                                                  }()}}},
      {cat({{4}, text(kId), {0x80, 0x01}, {2, 'h', 'i'}}),
       payload::SnapshotChunk{id(), 128, Bytes{'h', 'i'}}},
      {cat({{5}, text(kId), {3}}), payload::SnapshotComplete{id(), 3}},
      {cat({{6}, text(kId), {0xAC, 0x02}}), payload::SnapshotAck{id(), 300}},
      {cat({{8}, text(kId), {1, 5}, text("a.png"), {1}, text("image/png")}),
       payload::AttachmentOffer{id(), AttachmentKind{1}, 5, "a.png", "image/png"}},
      {cat({{10}, text(kId), {0}, {0}, B(32, 0)}), payload::TransferFinish{id(), 0, 0, {}}},
      {cat({{12}, text(kId), {0}, text("ok")}), payload::TransferResult{id(), std::string("ok")}},
      {cat({{12}, text(kId), {1, 16}}), payload::TransferResult{id(), AttachmentAbortReason::OpenFailed}},
      {cat({{13}, text(kId), {2}, text("a.rs")}), payload::FileFetchRequest{id(), LinkKind{2}, "a.rs"}},
      {cat({{14}, text(kId), {0, 9}, text("f"), {0}}),
       payload::FileFetchOffer{id(), FileOffer{9, "f", std::nullopt}}},
      {cat({{14}, text(kId), {1, 11}}), payload::FileFetchOffer{id(), AttachmentAbortReason::NotFound}},
      {cat({{15, 1, 1, 1}, text("ws"), {0}, text("wk"), {2, 0, 1}, {0xE8, 0x07}}),
       payload::BridgeCapabilities{caps}},
      {cat({{17, 2},
            text("r"),
            text("u"),
            {1, 0xFE, 0xFF, 0xFF, 0xFF, 0x0F},
            {0},
            {2, 'o', 'k'},
            {0},
            {1},
            {7}}),
       payload::BridgeExecutionEvent{BridgeCommandEvent{
           "r", "u", BridgeCompletion{2147483647, std::nullopt, Bytes{'o', 'k'}, {}, true, 7}}}},
      {cat({{18, 1}, text("r"), text("u"), text("c"), {1, 1}, text("a.txt"), {0x80, 0x01}, {0x64}}),
       payload::BridgeFileRequest{BridgeOperationRequest{1, "r", "u", "c", BridgeOperation::ReadFile,
                                                         ReadFileArguments{"a.txt", 128}, 100}}},
      {cat({{19, 2}, text("r"), text("u"), {2, 2, 9}}),
       payload::BridgeExecutionReport{BridgeOperationEvent{"r", "u", BridgeOperation::WriteFile,
                                                           BridgeOperationResult{BridgeWriteResult{9}}}}},
      {cat({{20}, text("r"), text("u")}), payload::BridgeCancelRequest{{"r", "u"}}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    auto decoded = decode_sealed_plaintext(cases[i].first);
    ASSERT_TRUE(decoded) << decoded.error().text();
    EXPECT_EQ(*decoded, cases[i].second);
    // Encoding is held against the same written bytes, not against the decoder: an encoder and
    // decoder that drifted together would still pass a plain round trip.
    auto encoded = encode_sealed_plaintext(cases[i].second);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(B(encoded->begin(), encoded->end()), cases[i].first);
  }
}

// Older peers' session records end at the quota: the agent session id comes after it only when
// there is one, so records without it keep their bytes and theirs still read.
TEST(SealedPayloadBytes, TheAgentSessionIdEndsTheSessionRecordOnlyWhenPresent) {
  SessionSummary summary;
  summary.location = "localhost";
  // The six closing zeros are the location kind and then the absent detail, title, git facts,
  // tokens and quota.
  const B older = cat({{0}, text(""), text("cap"), text(""), text("localhost"), {0, 0, 0, 0, 0, 0}});
  const payload::SessionMetadata without{"", "cap", summary};
  // The order matters: the record without the id has taken its summary by now, so setting the id
  // here reaches just the second record.
  summary.agent_session_id = "s-1";
  const payload::SessionMetadata with{"", "cap", summary};
  // The longer bytes are the older ones plus a presence byte 1 and the text. In the shorter record
  // the absence is the end of the data, not a written 0.
  for (const auto& [bytes, record] :
       {std::pair{older, without}, std::pair{cat({older, {1}, text("s-1")}), with}}) {
    auto decoded = decode_sealed_plaintext(bytes);
    ASSERT_TRUE(decoded) << decoded.error().text();
    // The bare record is wrapped so that both sides of the comparison have the variant type.
    EXPECT_EQ(*decoded, SealedPayload(record));
    auto encoded = encode_sealed_plaintext(record);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(B(encoded->begin(), encoded->end()), bytes);
  }
  summary.agent_session_id = std::string(257, 'a');
  EXPECT_FALSE(encode_sealed_plaintext(payload::SessionMetadata{"", "cap", summary})) << "past 256 bytes";
}

}  // namespace
}  // namespace velbrin::relay
