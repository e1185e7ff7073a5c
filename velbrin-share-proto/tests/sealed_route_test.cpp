/*
 * Checks the rules applied to a sealed frame's visible route, which can be judged without its
 * ciphertext. The envelope check looks at a route alone: role, kind, metadata limits and
 * ciphertext length. The broker check adds the connection it came from and a sequence map that
 * remembers the highest number accepted per sender and kind, so the order of calls on one map
 * matters. After decryption the payload is compared with the metadata its route announced.
 * Terminal events carry a second, stricter sequence of their own.
 */
#include "relay/sealed_route.h"

#include <gtest/gtest.h>

namespace velbrin::relay {
namespace {

using Kind = SealedFrameError::Kind;
using K = SealedPayloadKind;

ShareId id_of(std::uint8_t fill) {
  ShareId id;
  id.bytes.fill(fill);
  return id;
}

// Three different fills, so that a mix-up of the room with a joiner, or of the two joiners, cannot
// pass unnoticed.
const ShareId kRoom = id_of(1);
const ShareId kA = id_of(2);
const ShareId kB = id_of(3);

// The parameter is the route sequence. The metadata stays at terminal sequence 1 and length 1,
// which are valid, so a refusal comes from the route sequence or from what a test changes
// afterwards.
SealedRoute output_route(std::uint64_t sequence) {
  return SealedRoute{kRoom, HostRole{}, K::TerminalOutput, sequence, route::TerminalOutput{1, 1}};
}

// The default length of 16 is the smallest the envelope accepts, so callers that leave it out test
// the route alone.
std::optional<Kind> envelope_error(const SealedRoute& route, std::uint64_t ciphertext_len = 16) {
  auto ok = check_sealed_envelope(route, ciphertext_len);
  if (ok) return std::nullopt;
  return ok.error().kind;
}

// One map serves the whole test, and each call depends on those before it. Numbers must rise but
// may skip: 1 then 5 passes, while a second 5 and a later 3 are stale. Zero is stale even in an
// empty map, so a sender starts at 1.
TEST(SealedRoute, SequenceRuleAtTheBroker) {
  RouteSequenceMap map;
  EXPECT_EQ(check_sealed_route(map, kRoom, HostRole{}, output_route(0), 16).error().kind,
            Kind::StaleSequence);
  EXPECT_TRUE(check_sealed_route(map, kRoom, HostRole{}, output_route(1), 16));
  EXPECT_TRUE(check_sealed_route(map, kRoom, HostRole{}, output_route(5), 16));
  EXPECT_EQ(check_sealed_route(map, kRoom, HostRole{}, output_route(5), 16).error().kind,
            Kind::StaleSequence);
  EXPECT_EQ(check_sealed_route(map, kRoom, HostRole{}, output_route(3), 16).error().kind,
            Kind::StaleSequence);
  EXPECT_TRUE(check_sealed_route(map, kRoom, HostRole{}, output_route(6), 16));
  EXPECT_TRUE(check_sealed_route(map, kRoom, HostRole{}, output_route(9), 16));
  // Resize starts at 1 although output has reached 9, because the mark is kept per kind.
  SealedRoute resize{kRoom, HostRole{}, K::TerminalResize, 1, route::TerminalResize{1}};
  EXPECT_TRUE(check_sealed_route(map, kRoom, HostRole{}, resize, 16));
  // Both joiners use sequence 1 for the same kind. With a mark shared between senders, the second
  // would be refused as stale.
  SealedRoute input_a{kRoom, JoinerRole{kA}, K::TerminalInput, 1, route::TerminalInput{1}};
  SealedRoute input_b{kRoom, JoinerRole{kB}, K::TerminalInput, 1, route::TerminalInput{1}};
  EXPECT_TRUE(check_sealed_route(map, kRoom, JoinerRole{kA}, input_a, 16));
  EXPECT_TRUE(check_sealed_route(map, kRoom, JoinerRole{kB}, input_b, 16));
  EXPECT_EQ(map.lookup(HostRole{}, K::TerminalOutput), 9u);
  EXPECT_EQ(lookup_route_sequence(map, JoinerRole{kA}, K::TerminalInput), 1u);
}

TEST(SealedRoute, BrokerBindingChecks) {
  RouteSequenceMap map;
  SealedRoute joiner_input{kRoom, JoinerRole{kA}, K::TerminalInput, 1, route::TerminalInput{1}};
  // The role argument is that of the connection, and the route's own sender must equal it. Here
  // the host's connection delivers a frame that claims to come from a joiner.
  EXPECT_EQ(check_sealed_route(map, kRoom, HostRole{}, joiner_input, 16).error().kind, Kind::SenderMismatch);
  EXPECT_EQ(check_sealed_route(map, kRoom, JoinerRole{kB}, joiner_input, 16).error().kind,
            Kind::SenderMismatch);
  EXPECT_EQ(check_sealed_route(map, id_of(9), JoinerRole{kA}, joiner_input, 16).error().kind,
            Kind::WrongRoom);
  // Two faults at once, a zero sequence and a foreign room. The answer is StaleSequence, which
  // fixes the order of those two checks.
  SealedRoute stale_foreign = output_route(0);
  stale_foreign.room_id = id_of(9);
  EXPECT_EQ(check_sealed_route(map, kRoom, HostRole{}, stale_foreign, 16).error().kind, Kind::StaleSequence);
  // Three refusals of the joiner's frame have left no mark. Had one been recorded, the joiner's
  // proper frame with sequence 1 would now be stale.
  EXPECT_FALSE(map.lookup(JoinerRole{kA}, K::TerminalInput));
}

TEST(SealedRoute, EnvelopeRules) {
  EXPECT_EQ(
      envelope_error(SealedRoute{kRoom, JoinerRole{kA}, K::TerminalOutput, 1, route::TerminalOutput{1, 1}}),
      Kind::RoleNotAllowed);
  EXPECT_EQ(envelope_error(SealedRoute{kRoom, HostRole{}, K::TerminalInput, 1, route::TerminalInput{1}}),
            Kind::RoleNotAllowed);
  // Only the host gives up a bridge call.
  EXPECT_EQ(envelope_error(SealedRoute{kRoom, JoinerRole{kA}, K::BridgeCancelRequest, 1,
                                       route::BridgeCancelRequest{kA}}),
            Kind::RoleNotAllowed);
  // The second id in the metadata must be the sending joiner. Here kA sends a chunk that names kB;
  // the next check differs just in naming kA and passes.
  EXPECT_EQ(envelope_error(
                SealedRoute{kRoom, JoinerRole{kA}, K::TransferChunk, 1, route::TransferChunk{kB, kB, 0, 1}}),
            Kind::RoleNotAllowed);
  EXPECT_FALSE(envelope_error(
      SealedRoute{kRoom, JoinerRole{kA}, K::TransferChunk, 1, route::TransferChunk{kB, kA, 0, 1}}));
  // The kind field and the metadata type are set separately, so they can disagree: this route says
  // input but carries output metadata.
  EXPECT_EQ(
      envelope_error(SealedRoute{kRoom, JoinerRole{kA}, K::TerminalInput, 1, route::TerminalOutput{1, 1}}),
      Kind::InvalidMetadata);
  EXPECT_EQ(envelope_error(output_route(1), 15), Kind::InvalidMetadata);
  EXPECT_FALSE(envelope_error(output_route(1), 16));
  // 524289 is 512 KiB plus one byte. Too long has an error kind of its own, while too short, as
  // with 15 above, counts as invalid metadata.
  EXPECT_EQ(envelope_error(output_route(1), 524289), Kind::FrameTooLarge);
}

TEST(SealedRoute, MetadataLimits) {
  using E = SealedPayloadError;
  // The limits match those on the payloads, here applied to announced lengths. Output with
  // sequence 0 and length 0 reports the sequence first. A file offer without a size is a refusal
  // and has nothing to measure, so it passes.
  const std::vector<std::pair<RouteMetadata, std::optional<E>>> cases = {
      {route::TerminalOutput{1, 65536}, std::nullopt},
      {route::TerminalOutput{1, 65537}, E::ExceedsRouteLimit},
      {route::TerminalOutput{1, 0}, E::EmptyPayload},
      {route::TerminalOutput{0, 0}, E::ZeroTerminalSequence},
      {route::TerminalInput{262144}, std::nullopt},
      {route::TerminalInput{262145}, E::ExceedsRouteLimit},
      {route::SnapshotHeader{{}, {}, 1, 1, 10}, E::InvalidSnapshotMetadata},
      {route::SnapshotHeader{{}, {}, 1, 2, 0}, E::InvalidSnapshotMetadata},
      {route::SnapshotHeader{{}, {}, 1, 2, 8388609}, E::InvalidSnapshotMetadata},
      {route::SnapshotHeader{{}, {}, 1, 2, 8388608}, std::nullopt},
      {route::SnapshotComplete{{}, {}, 0}, E::InvalidSnapshotMetadata},
      {route::TransferCredit{{}, {}, 0, 64}, std::nullopt},
      {route::TransferCredit{{}, {}, 0, 65}, E::InvalidAttachmentMetadata},
      {route::AttachmentOffer{{}, 20971520}, std::nullopt},
      {route::AttachmentOffer{{}, 20971521}, E::AttachmentTooLarge},
      {route::FileFetchOffer{{}, {}, std::nullopt}, std::nullopt},
      {route::FileFetchOffer{{}, {}, 20971521}, E::AttachmentTooLarge},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto ok = validate_route_metadata(cases[i].first);
    EXPECT_EQ(ok ? std::nullopt : std::optional<E>(ok.error()), cases[i].second) << i;
  }
  auto error = check_sealed_envelope(
      SealedRoute{kRoom, HostRole{}, K::TerminalOutput, 1, route::TerminalOutput{1, 65537}}, 16);
  // The envelope error passes on the text of the metadata rule that failed.
  EXPECT_EQ(error.error().text(), "sealed payload exceeds its route limit");
}

TEST(SealedRoute, PayloadMustMatchItsRoute) {
  // A body of 100 bytes against an announced 99. A wrong value is a metadata mismatch; a wrong
  // type, as in the next check, is a kind mismatch.
  EXPECT_EQ(
      check_payload_matches_route(payload::TerminalOutput{1, Bytes(100, 1)}, route::TerminalOutput{1, 99})
          .error(),
      SealedPayloadError::RouteMetadataMismatch);
  EXPECT_EQ(
      check_payload_matches_route(payload::TerminalOutput{1, Bytes(1, 1)}, route::TerminalResize{1}).error(),
      SealedPayloadError::RouteKindMismatch);
  // A refusal matches a route without a size, and an offer matches one with the same size. The
  // route's second id has no counterpart in the payload and takes no part in the match.
  EXPECT_TRUE(check_payload_matches_route(payload::FileFetchOffer{kB, AttachmentAbortReason::NotFound},
                                          route::FileFetchOffer{kB, kA, std::nullopt}));
  EXPECT_FALSE(check_payload_matches_route(payload::FileFetchOffer{kB, AttachmentAbortReason::NotFound},
                                           route::FileFetchOffer{kB, kA, 5}));
  EXPECT_TRUE(check_payload_matches_route(payload::FileFetchOffer{kB, FileOffer{5, "f", std::nullopt}},
                                          route::FileFetchOffer{kB, kA, 5}));
  EXPECT_FALSE(check_payload_matches_route(payload::SnapshotAck{kA, 4}, route::SnapshotAck{kA, 5}));
}

TEST(SealedRoute, TerminalEventSequence) {
  // The first argument is the last number seen and the second the one received. It must be exactly
  // one higher; unlike route sequences, a gap is an error.
  EXPECT_TRUE(check_terminal_sequence(41, 42));
  auto gap = check_terminal_sequence(41, 43);
  EXPECT_EQ(gap.error().text(), "unexpected terminal sequence (expected 42, received 43)");
  // The number after UINT64_MAX would wrap to 0, so the sequence ends there instead of starting
  // again.
  EXPECT_EQ(check_terminal_sequence(UINT64_MAX, 1).error().text(), "terminal event sequence is exhausted");
  // Counts per kind and starts at 1, the lowest number the broker check accepts.
  RouteSequenceCounter counter;
  EXPECT_EQ(counter.next(K::TerminalOutput), 1u);
  EXPECT_EQ(counter.next(K::TerminalOutput), 2u);
  EXPECT_EQ(counter.next(K::TerminalResize), 1u);
}

}  // namespace
}  // namespace velbrin::relay
