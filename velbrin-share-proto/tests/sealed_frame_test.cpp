/*
 * Seals payloads under a room key, carries them through the frame encoding and opens them again,
 * and checks that altered frames and wrong receivers are refused. seal_payload gives an envelope
 * of route, nonce and ciphertext; encoding and decoding turn it into bytes and back without the
 * key; open_sealed_envelope needs the key, the room, the receiver's role and a RouteSequenceMap.
 * That map is the state that matters here: a successful open makes the same envelope stale for the
 * next one. Tests therefore take a new map where earlier opens must not count, and share one where
 * they must.
 */
#include "relay/sealed_frame.h"

#include <gtest/gtest.h>

namespace velbrin::relay {
namespace {

using Kind = SealedFrameError::Kind;

ShareId id_of(std::uint8_t fill) {
  ShareId id;
  id.bytes.fill(fill);
  return id;
}

RoomKey key_of(std::uint8_t fill) {
  std::array<std::uint8_t, 32> bytes{};
  bytes.fill(fill);
  return RoomKey(bytes);
}

const ShareId kRoom = id_of(1);
const ShareId kJoinerA = id_of(2);
const ShareId kJoinerB = id_of(3);
const RoomKey kKey = key_of(9);

// The byte count goes into both the route and the payload, because seal_payload refuses a pair
// that disagrees.
SealedEnvelope seal_output(std::uint64_t sequence, std::uint64_t terminal_seq, std::size_t bytes) {
  auto envelope = seal_payload(kKey, kRoom, HostRole{}, sequence,
                               route::TerminalOutput{terminal_seq, static_cast<std::uint32_t>(bytes)},
                               payload::TerminalOutput{terminal_seq, Bytes(bytes, 'o')});
  EXPECT_TRUE(envelope) << envelope.error().text();
  return *envelope;
}

// Only for a result that holds an error; a success has none to read.
Kind kind_of(const auto& result) { return result.error().kind; }

TEST(SealedFrame, SealOpenRoundTripAndStaleReplay) {
  auto envelope = seal_output(1, 1, 10);
  auto frame = encode_sealed_frame(envelope);
  ASSERT_TRUE(frame);
  auto decoded = decode_sealed_frame(*frame);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, envelope);
  // Shared by both opens on purpose. The first one moves it to sequence 1, so the second, with the
  // same envelope, is stale.
  RouteSequenceMap map;
  auto opened = open_sealed_envelope(kKey, kRoom, JoinerRole{kJoinerA}, map, *decoded);
  ASSERT_TRUE(opened) << opened.error().text();
  EXPECT_EQ(std::get<payload::TerminalOutput>(*opened).data, Bytes(10, 'o'));
  auto again = open_sealed_envelope(kKey, kRoom, JoinerRole{kJoinerA}, map, *decoded);
  EXPECT_EQ(kind_of(again), Kind::StaleSequence);
}

TEST(SealedFrame, SameRouteSealsToDifferentCiphertexts) {
  // Both payloads are equal. Each seal has its own nonce, so the ciphertexts differ, and sequence
  // 2 opens after 1 in the same map.
  auto a = seal_output(1, 1, 10);
  auto b = seal_output(2, 1, 10);
  EXPECT_NE(a.nonce, b.nonce);
  EXPECT_NE(a.ciphertext, b.ciphertext);
  RouteSequenceMap map;
  EXPECT_TRUE(open_sealed_envelope(kKey, kRoom, JoinerRole{kJoinerA}, map, a));
  EXPECT_TRUE(open_sealed_envelope(kKey, kRoom, JoinerRole{kJoinerA}, map, b));
}

TEST(SealedFrame, EveryFlippedByteIsRefusedAndLeavesTheMapAlone) {
  auto envelope = seal_output(5, 42, 64);
  auto frame = *encode_sealed_frame(envelope);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    auto tampered = frame;
    tampered[i] ^= 0x01;
    RouteSequenceMap map;
    auto decoded = decode_sealed_frame(tampered);
    // Some flips already break the decoding. The others give a well-formed envelope, which must
    // then fail to open.
    if (decoded) {
      auto opened = open_sealed_envelope(kKey, kRoom, JoinerRole{kJoinerA}, map, *decoded);
      EXPECT_FALSE(opened) << "byte " << i;
      // A refused open must not record its sequence, or a damaged frame could make the genuine one
      // stale.
      EXPECT_FALSE(map.lookup(HostRole{}, SealedPayloadKind::TerminalOutput)) << "byte " << i;
    }
  }
  // The untouched frame opens, so the refusals above come from the flips and not from the setup.
  RouteSequenceMap map;
  EXPECT_TRUE(open_sealed_envelope(kKey, kRoom, JoinerRole{kJoinerA}, map, *decode_sealed_frame(frame)));
}

// The route-only decode a relay uses agrees with the full decode on every frame: the same route
// and ciphertext length where that accepts, the same refusal where it refuses. The frames are a
// few valid ones of several kinds and sizes, each cut short at every length and with every byte
// flipped in turn.
TEST(SealedFrame, RouteDecodeAgreesWithTheFullDecode) {
  std::vector<std::vector<std::uint8_t>> valid;
  for (const std::size_t bytes : {1u, 200u, 4096u})
    valid.push_back(*encode_sealed_frame(seal_output(3, 7, bytes)));
  auto resize =
      seal_payload(kKey, kRoom, HostRole{}, 4, route::TerminalResize{9}, payload::TerminalResize{9, 80, 24});
  ASSERT_TRUE(resize) << resize.error().text();
  valid.push_back(*encode_sealed_frame(*resize));
  std::vector<std::vector<std::uint8_t>> frames;
  // A frame of L bytes gives L + 1 cuts, 2L flips and one copy with a byte added, 3L + 2 in all.
  // The cuts run from the empty frame to the whole one, so each valid frame is itself in the
  // table.
  for (const auto& frame : valid) {
    for (std::size_t length = 0; length <= frame.size(); ++length)
      frames.emplace_back(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(length));
    for (std::size_t i = 0; i < frame.size(); ++i) {
      for (const std::uint8_t flip : {0x01, 0x80}) {
        auto tampered = frame;
        tampered[i] ^= flip;
        frames.push_back(std::move(tampered));
      }
    }
    auto longer = frame;
    longer.push_back(0);
    frames.push_back(std::move(longer));
  }
  std::size_t accepted = 0;
  for (std::size_t n = 0; n < frames.size(); ++n) {
    const auto full = decode_sealed_frame(frames[n]);
    const auto route = decode_sealed_route(frames[n]);
    // Stops the test on a disagreement, because the branches below read both results on the
    // strength of the first one alone.
    ASSERT_EQ(full.has_value(), route.has_value()) << "frame " << n;
    if (full) {
      ++accepted;
      EXPECT_EQ(route->route, full->route) << "frame " << n;
      EXPECT_EQ(route->ciphertext_size, full->ciphertext.size()) << "frame " << n;
    } else {
      EXPECT_EQ(route.error(), full.error()) << "frame " << n;
    }
  }
  EXPECT_GE(accepted, valid.size());  // the table holds accepted frames, not only refusals
}

TEST(SealedFrame, TamperedRouteOrCiphertextFailsAuthentication) {
  auto envelope = seal_output(5, 42, 8);
  std::vector<SealedEnvelope> tampered(3, envelope);
  tampered[0].ciphertext[0] ^= 0x80;
  tampered[1].nonce[23] ^= 0x01;
  // The route can be read without the key but is authenticated with the ciphertext. 6 is higher
  // than the sealed 5 and would not be stale, so only authentication can catch this change.
  tampered[2].route.sequence = 6;
  for (const auto& t : tampered) {
    RouteSequenceMap map;
    auto opened = open_sealed_envelope(kKey, kRoom, JoinerRole{kJoinerA}, map, t);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().text(), "sealed payload authentication failed");
    EXPECT_FALSE(map.lookup(HostRole{}, SealedPayloadKind::TerminalOutput));
    // Uses the map of the failed open: the genuine envelope still goes through, so the failure
    // left no trace.
    EXPECT_TRUE(open_sealed_envelope(kKey, kRoom, JoinerRole{kJoinerA}, map, envelope));
  }
  RouteSequenceMap map;
  // A wrong key gives the same text as altered data. A wrong room has its own kind, since the room
  // id stands readable in the route.
  auto wrong_key = open_sealed_envelope(key_of(8), kRoom, JoinerRole{kJoinerA}, map, envelope);
  EXPECT_EQ(wrong_key.error().text(), "sealed payload authentication failed");
  auto wrong_room = open_sealed_envelope(kKey, id_of(7), JoinerRole{kJoinerA}, map, envelope);
  EXPECT_EQ(kind_of(wrong_room), Kind::WrongRoom);
}

TEST(SealedFrame, FrameDecodeRefusals) {
  auto frame = *encode_sealed_frame(seal_output(7, 42, 5));
  // These zero bytes have no valid prefix either, so FrameTooLarge shows that the size is checked
  // first.
  std::vector<std::uint8_t> huge(kMaxSealedBytes + 1, 0);
  EXPECT_EQ(kind_of(decode_sealed_frame(huge)), Kind::FrameTooLarge);
  // The prefix is four letters and a two-byte version. Five bytes cut it short; six hold all of
  // it, but no envelope follows.
  EXPECT_EQ(kind_of(decode_sealed_frame(std::span(frame).first(5))), Kind::InvalidPrefix);
  EXPECT_EQ(kind_of(decode_sealed_frame(std::span(frame).first(6))), Kind::EnvelopeEncoding);
  auto v8 = frame;
  v8[5] = 8;
  auto mismatch = decode_sealed_frame(v8);
  EXPECT_EQ(mismatch.error().text(), "share protocol version mismatch (expected 9, received 8)");
  auto le = frame;
  // The version is big-endian, so the bytes 9, 0 read as 9 * 256 = 2304.
  le[4] = 9;
  le[5] = 0;
  EXPECT_EQ(decode_sealed_frame(le).error().received, 2304);
  auto trailing = frame;
  trailing.push_back(0);
  EXPECT_EQ(kind_of(decode_sealed_frame(trailing)), Kind::TrailingData);
  auto magic = frame;
  magic[0] = 'X';
  EXPECT_EQ(kind_of(decode_sealed_frame(magic)), Kind::InvalidPrefix);
}

// Lays out a frame by hand: prefix, room text with its length, sender, kind, sequence, kind again
// at the head of the metadata, the number 42, 24 nonce bytes, then 16 ciphertext bytes with their
// length. The caller must keep room_len equal to the length of room, 22 or 24 here.
std::vector<std::uint8_t> resize_frame_bytes(std::uint8_t room_len, std::string room, std::uint8_t sender,
                                             std::uint8_t kind, std::uint8_t sequence) {
  std::vector<std::uint8_t> out = {'V', 'L', 'S', 'H', 0x00, 0x09, room_len};
  for (const char c : room) out.push_back(static_cast<std::uint8_t>(c));
  out.insert(out.end(), {sender, kind, sequence, kind, 0x2A});
  out.insert(out.end(), 24, 0xEE);
  out.push_back(16);
  out.insert(out.end(), 16, 0xCC);
  return out;
}

TEST(SealedFrame, EnvelopeLayoutOfAHostResize) {
  const std::string room = kRoom.to_text();
  auto bytes = resize_frame_bytes(22, room, 0x00, 0x02, 0x07);
  // The nonce and ciphertext are filler, yet this decodes: decoding checks the form, and only
  // opening authenticates.
  auto envelope = decode_sealed_frame(bytes);
  ASSERT_TRUE(envelope) << envelope.error().text();
  EXPECT_EQ(envelope->route.room_id, kRoom);
  EXPECT_EQ(envelope->route.sequence, 7u);
  EXPECT_EQ(envelope->route.metadata, RouteMetadata(route::TerminalResize{42}));
  EXPECT_EQ(*encode_sealed_frame(*envelope), bytes);

  // The length byte matches these 24 characters, so it is the padded spelling of the id that is
  // refused.
  const std::string padded = room + "==";
  EXPECT_EQ(decode_sealed_frame(resize_frame_bytes(24, padded, 0x00, 0x02, 0x07)).error().encoding,
            CompactDecodeError::InvalidValue);
  EXPECT_EQ(kind_of(decode_sealed_frame(resize_frame_bytes(22, room, 0x02, 0x02, 0x07))),
            Kind::EnvelopeEncoding);
  EXPECT_EQ(kind_of(decode_sealed_frame(resize_frame_bytes(22, room, 0x00, 20, 0x07))),
            Kind::EnvelopeEncoding);
  // Sequence 0 is refused while decoding, before there is a map to compare with. seal_payload
  // refuses it too, so the lowest usable sequence is 1.
  EXPECT_EQ(kind_of(decode_sealed_frame(resize_frame_bytes(22, room, 0x00, 0x02, 0x00))),
            Kind::StaleSequence);
}

TEST(SealedFrame, AssociatedDataOfAHostTerminalOutput) {
  SealedEnvelope envelope;
  envelope.route =
      SealedRoute{kRoom, HostRole{}, SealedPayloadKind::TerminalOutput, 7, route::TerminalOutput{42, 5}};
  envelope.ciphertext.assign(21, 0);
  auto aad = build_sealed_aad(envelope);
  ASSERT_TRUE(aad);
  // Each item is a number byte, a four-byte big-endian length and the value. Items 1 to 4 take 62
  // bytes, items 5 to 8 take 6 + 6 + 13 + 18 = 43, and together that is 105.
  ASSERT_EQ(aad->size(), 105u);
  // Items 1 to 4: 5 + 20, 5 + 4, 5 + 2, 5 + 16 bytes.
  const std::size_t item5 = 25 + 9 + 7 + 21;
  EXPECT_EQ(std::vector<std::uint8_t>(aad->begin() + item5, aad->begin() + item5 + 6),
            (std::vector<std::uint8_t>{5, 0, 0, 0, 1, 0x01}));
  EXPECT_EQ(std::vector<std::uint8_t>(aad->begin() + item5 + 6, aad->begin() + item5 + 12),
            (std::vector<std::uint8_t>{6, 0, 0, 0, 1, 0x02}));
  EXPECT_EQ(std::vector<std::uint8_t>(aad->begin() + item5 + 12, aad->begin() + item5 + 25),
            (std::vector<std::uint8_t>{7, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 7}));
  // The 13 bytes of item 8 are the kind, 42 in eight bytes and the size 5 in four.
  EXPECT_EQ(std::vector<std::uint8_t>(aad->begin() + item5 + 25, aad->end()),
            (std::vector<std::uint8_t>{8, 0, 0, 0, 13, 0x02, 0, 0, 0, 0, 0, 0, 0, 0x2A, 0, 0, 0, 5}));
  EXPECT_EQ(std::vector<std::uint8_t>(aad->begin(), aad->begin() + 5),
            (std::vector<std::uint8_t>{1, 0, 0, 0, 20}));
  envelope.route.sender = JoinerRole{kJoinerA};
  envelope.route.kind = SealedPayloadKind::TransferCredit;
  envelope.route.metadata = route::TransferCredit{id_of(4), kJoinerA, 1, 2};
  // 44 bytes more than before: the sender now brings a 16-byte joiner id, and the metadata grows
  // from 13 bytes to 41 with its two ids and two numbers.
  EXPECT_EQ(build_sealed_aad(envelope)->size(), 149u);
}

TEST(SealedFrame, OversizedEnvelopeIsRefusedByTheEncoder) {
  SealedEnvelope envelope;
  envelope.route =
      SealedRoute{kRoom, HostRole{}, SealedPayloadKind::SessionMetadata, 1, route::SessionMetadata{}};
  envelope.ciphertext.assign(524280 + 16, 0);
  EXPECT_EQ(kind_of(encode_sealed_frame(envelope)), Kind::FrameTooLarge);
  envelope.ciphertext.assign(524200, 0);
  auto frame = encode_sealed_frame(envelope);
  ASSERT_TRUE(frame);
  // A frame that the encoder lets through must also pass the decoder's size check.
  EXPECT_TRUE(decode_sealed_frame(*frame));
}

TEST(SealedFrame, SealingChecksBeforeEncrypting) {
  EXPECT_EQ(kind_of(seal_payload(kKey, kRoom, HostRole{}, 0, route::TerminalOutput{1, 1},
                                 payload::TerminalOutput{1, Bytes{1}})),
            Kind::StaleSequence);
  // Terminal output comes from the host; a joiner may not seal it.
  EXPECT_EQ(kind_of(seal_payload(kKey, kRoom, JoinerRole{kJoinerA}, 1, route::TerminalOutput{1, 1},
                                 payload::TerminalOutput{1, Bytes{1}})),
            Kind::RoleNotAllowed);
  // The variants agree, but the route announces 99 bytes and the payload has 100. The next case
  // differs in the variant itself and gets another error.
  auto mismatch = seal_payload(kKey, kRoom, HostRole{}, 1, route::TerminalOutput{1, 99},
                               payload::TerminalOutput{1, Bytes(100, 1)});
  EXPECT_EQ(mismatch.error().text(), "broker-visible metadata does not match encrypted payload");
  auto variant = seal_payload(kKey, kRoom, HostRole{}, 1, route::TerminalResize{1},
                              payload::TerminalOutput{1, Bytes(1, 1)});
  EXPECT_EQ(variant.error().text(), "sealed route does not match payload variant");
}

TEST(SealedFrame, DeliveryToJoinersAndHost) {
  // The route names joiner A as the receiver. Joiner B and even the host are refused, and A can
  // still open the chunk with the same map afterwards.
  auto chunk = seal_payload(kKey, kRoom, HostRole{}, 1, route::SnapshotChunk{id_of(5), kJoinerA, 0, 3},
                            payload::SnapshotChunk{id_of(5), 0, Bytes(3, 1)});
  ASSERT_TRUE(chunk);
  RouteSequenceMap map;
  EXPECT_EQ(kind_of(open_sealed_envelope(kKey, kRoom, JoinerRole{kJoinerB}, map, *chunk)),
            Kind::NotDeliverable);
  EXPECT_EQ(kind_of(open_sealed_envelope(kKey, kRoom, HostRole{}, map, *chunk)), Kind::NotDeliverable);
  EXPECT_TRUE(open_sealed_envelope(kKey, kRoom, JoinerRole{kJoinerA}, map, *chunk));
  // Input goes from a joiner to the host, so the other joiner is refused. Sequence 1 is accepted
  // again in this map because sender and kind differ from those of the chunk.
  auto input = seal_payload(kKey, kRoom, JoinerRole{kJoinerA}, 1, route::TerminalInput{2},
                            payload::TerminalInput{Bytes{'l', 's'}});
  ASSERT_TRUE(input);
  EXPECT_EQ(kind_of(open_sealed_envelope(kKey, kRoom, JoinerRole{kJoinerB}, map, *input)),
            Kind::NotDeliverable);
  EXPECT_TRUE(open_sealed_envelope(kKey, kRoom, HostRole{}, map, *input));
}

}  // namespace
}  // namespace velbrin::relay
