#include "session/host_relay.h"

#include <limits>

#include <gtest/gtest.h>

#include "relay/sealed_payload.h"

namespace velbrin::session {
namespace {

using namespace std::chrono_literals;

std::uint64_t sequence_of(const std::optional<HostRelayMessage>& message) {
  return std::get<TerminalOutputMessage>(*message).sequence;
}

TEST(HostRelay, ChunksAreNumberedFromTheAttach) {
  HostRelayState relay;
  forward_terminal_output(relay, "before any share");
  EXPECT_EQ(relay.sequence, 0u);

  auto queue = make_host_relay_queue();
  auto generation = attach_relay(relay, queue.sender);
  ASSERT_TRUE(generation);
  EXPECT_EQ(*generation, 1u);
  forward_terminal_output(relay, "one");
  forward_terminal_output(relay, "two");
  auto first = queue.receiver.receive_for(1s);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(std::get<TerminalOutputMessage>(*first), (TerminalOutputMessage{"one", 1}));
  EXPECT_EQ(sequence_of(queue.receiver.receive_for(1s)), 2u);
}

// A chunk longer than an output frame carries is queued as several pieces, numbered in order,
// that join up to the chunk.
TEST(HostRelay, AChunkLargerThanAFrameIsQueuedInNumberedPieces) {
  constexpr std::size_t kFrame = relay::kMaxChunkBytes;
  struct Case {
    std::size_t bytes;
    std::size_t pieces;
  };
  for (const Case& c : {Case{1, 1}, Case{kFrame, 1}, Case{kFrame + 1, 2}, Case{3 * kFrame + 5, 4},
                        Case{90 * 1024, 2}, Case{1024 * 1024, 16}}) {
    HostRelayState relay;
    auto queue = make_host_relay_queue();
    ASSERT_TRUE(attach_relay(relay, queue.sender));
    forward_terminal_output(relay, "before");
    std::string chunk(c.bytes, '\0');
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>('a' + i % 23);
    forward_terminal_output(relay, chunk);
    EXPECT_EQ(relay.sequence, 1 + c.pieces) << c.bytes;

    EXPECT_EQ(sequence_of(queue.receiver.receive_for(1s)), 1u);
    std::string joined;
    for (std::uint64_t expected = 2; expected <= 1 + c.pieces; ++expected) {
      auto piece = queue.receiver.receive_for(1s);
      ASSERT_TRUE(piece.has_value()) << c.bytes;
      const auto& output = std::get<TerminalOutputMessage>(*piece);
      EXPECT_EQ(output.sequence, expected) << c.bytes;
      EXPECT_LE(output.bytes.size(), kFrame) << c.bytes;
      joined += output.bytes;
    }
    EXPECT_EQ(joined, chunk) << c.bytes;
    EXPECT_FALSE(queue.receiver.receive_for(0ms).has_value()) << c.bytes;
  }
}

TEST(HostRelay, OnlyOneShareAtATime) {
  HostRelayState relay;
  auto first = make_host_relay_queue();
  auto second = make_host_relay_queue();
  ASSERT_TRUE(attach_relay(relay, first.sender));
  auto refused = attach_relay(relay, second.sender);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "this terminal is already being shared");
}

TEST(HostRelay, AFullQueueStopsForwardingButChunksAreStillCounted) {
  HostRelayState relay;
  auto queue = make_host_relay_queue();
  ASSERT_TRUE(attach_relay(relay, std::move(queue.sender)));
  for (int chunk = 0; chunk < 257; ++chunk) forward_terminal_output(relay, "x");
  ASSERT_TRUE(relay.stop.has_value());
  EXPECT_EQ(*relay.stop, (RelayStop{RelayStopKind::queue_full, "host relay output queue is full"}));
  EXPECT_TRUE(relay.active);
  EXPECT_FALSE(relay.sender.has_value());
  forward_terminal_output(relay, "later");
  EXPECT_EQ(relay.sequence, 258u);

  // The share reads what was queued, then sees its stream end.
  for (std::uint64_t expected = 1; expected <= 256; ++expected) {
    EXPECT_EQ(sequence_of(queue.receiver.receive_for(1s)), expected);
  }
  EXPECT_FALSE(queue.receiver.receive_for(10ms).has_value());
  EXPECT_TRUE(queue.receiver.closed());
}

TEST(HostRelay, AGoneReceiverCountsAsAFullQueue) {
  HostRelayState relay;
  {
    auto queue = make_host_relay_queue();
    ASSERT_TRUE(attach_relay(relay, std::move(queue.sender)));
  }
  forward_terminal_output(relay, "x");
  ASSERT_TRUE(relay.stop.has_value());
  EXPECT_EQ(relay.stop->kind, RelayStopKind::queue_full);
}

TEST(HostRelay, SequenceExhaustionStopsForwarding) {
  HostRelayState relay;
  auto queue = make_host_relay_queue();
  ASSERT_TRUE(attach_relay(relay, queue.sender));
  relay.sequence = std::numeric_limits<std::uint64_t>::max();
  forward_terminal_output(relay, "x");
  ASSERT_TRUE(relay.stop.has_value());
  EXPECT_EQ(*relay.stop,
            (RelayStop{RelayStopKind::sequence_exhausted, "terminal output sequence is exhausted"}));
  forward_terminal_output(relay, "y");
  EXPECT_EQ(relay.sequence, std::numeric_limits<std::uint64_t>::max()) << "never wraps";
}

TEST(HostRelay, DetachNeedsTheMatchingGenerationAndAllowsANewShare) {
  HostRelayState relay;
  auto queue = make_host_relay_queue();
  const auto generation = *attach_relay(relay, queue.sender);
  detach_relay(relay, generation + 1);
  EXPECT_TRUE(relay.active);
  detach_relay(relay, generation);
  EXPECT_FALSE(relay.active);
  EXPECT_FALSE(relay.sender.has_value());

  relay.generation = std::numeric_limits<std::uint64_t>::max();
  auto next = make_host_relay_queue();
  EXPECT_EQ(attach_relay(relay, next.sender), 1u) << "wraps to 1, never 0";
  EXPECT_EQ(relay.sequence, 0u);
}

}  // namespace
}  // namespace velbrin::session
