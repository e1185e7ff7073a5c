// A host that sends a joiner grids larger than any pane, through a real broker on a loopback
// port: the joiner refuses them, ends the share with a sentence, and its heap shows it built
// nothing of their size.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include "relay/snapshot_codec.h"
#include "scripted_room.h"
#include "session/terminal.h"
#include "share_engine/snapshot_export.h"
#include "share_engine/texts.h"
#include "testing/eventually.h"
#include "tests/support/broker_client.h"
#include "tests/support/heap_usage.h"
#include "vt/shared_screen.h"

namespace velbrin::share_engine {
namespace {

using namespace std::chrono_literals;
using broker::testing::heap_bytes_in_use;
using broker::testing::OpenedRoom;
using broker::testing::RunningBroker;
using testing_support::eventually;
namespace control = relay::control;
namespace payload = relay::payload;
namespace route = relay::route;

constexpr std::uint64_t kMiB = 1024 * 1024;

// The most heap in use, sampled while it lives, above what was in use when it started.
class HeapPeak {
 public:
  HeapPeak() : base_(heap_bytes_in_use()), peak_(base_) {
    sampler_ = std::thread([this] {
      while (!stop_.load()) {
        peak_.store(std::max(peak_.load(), heap_bytes_in_use()));
        std::this_thread::sleep_for(1ms);
      }
    });
  }
  ~HeapPeak() { stop(); }
  // The growth at the peak, in bytes.
  std::uint64_t stop() {
    if (sampler_.joinable()) {
      stop_ = true;
      sampler_.join();
    }
    const std::uint64_t peak = std::max(peak_.load(), heap_bytes_in_use());
    return peak > base_ ? peak - base_ : 0;
  }

 private:
  std::uint64_t base_;
  std::atomic<std::uint64_t> peak_;
  std::atomic<bool> stop_{false};
  std::thread sampler_;
};

// A host connection on the real broker that seals whatever the test gives it.
struct HostileHost {
  HostileHost() {
    invite.broker = *relay::parse_broker_url(fmt::format("ws://127.0.0.1:{}/ws", broker.port()), true);
    invite.sid = room.sid;
    invite.token = room.token;
    invite.room_key = *relay::generate_room_key();
  }

  void send(const relay::RouteMetadata& where, const relay::SealedPayload& what) {
    auto frame = seal_frame(routes, invite.room_key, room.sid, relay::HostRole{}, where, what);
    ASSERT_TRUE(frame) << frame.error();
    ASSERT_TRUE(room.host->send_binary(*frame));
  }

  // Waits for the joiner, then sends the description and `snapshot` in chunks.
  void bootstrap(const relay::EncodedSnapshot& snapshot) {
    client = room.host->expect<control::ViewerJoined>(20s).client_id;
    send(route::SessionMetadata{},
         payload::SessionMetadata{"project", "Shell", relay::SessionSummary{"/srv", "box"}});
    const auto id = *relay::generate_share_id();
    const auto& descriptor = snapshot.descriptor;
    send(route::SnapshotHeader{id, client, 0, descriptor.codec_version, descriptor.compressed_len},
         payload::SnapshotHeader{id, 0, descriptor});
    const std::uint32_t chunks = relay::snapshot_chunk_count(snapshot.compressed.size());
    for (std::uint32_t i = 0; i < chunks; ++i) {
      const auto bytes = relay::snapshot_chunk(snapshot.compressed, i);
      send(route::SnapshotChunk{id, client, i, static_cast<std::uint32_t>(bytes.size())},
           payload::SnapshotChunk{id, i, relay::Bytes(bytes.begin(), bytes.end())});
    }
    send(route::SnapshotComplete{id, client, chunks}, payload::SnapshotComplete{id, chunks});
  }

  RunningBroker broker;
  OpenedRoom room = broker::testing::open_room(broker.port());
  relay::Invite invite;
  RouteSequenceTable routes;
  relay::ShareId client;
};

// The snapshot of a terminal of the given size that shows `text`.
relay::EncodedSnapshot snapshot_of(std::uint16_t columns, std::uint16_t rows, const std::string& text) {
  auto terminal = session::new_terminal(vt::make_locked_screen(columns, rows));
  session::process_terminal_output(*terminal, text);
  auto encoded = relay::encode_terminal_snapshot(*capture_terminal_snapshot(*terminal));
  EXPECT_TRUE(encoded);
  return encoded ? *encoded : relay::EncodedSnapshot{};
}

std::string ended_text(const RelayHandle& handle) {
  const auto status = share_state::relay_state_snapshot(handle.relay).status;
  const auto* ended = std::get_if<share_state::relay_status::Disconnected>(&status);
  return ended != nullptr ? ended->reason : std::string();
}

std::pair<std::uint16_t, std::uint16_t> size_of(const session::Terminal& terminal) {
  std::lock_guard lock(terminal.screen()->mutex);
  return {terminal.screen()->screen.cols, terminal.screen()->screen.rows};
}

TEST(JoinerGridLimit, ASnapshotOfAHugeGridIsRefusedBeforeItsCellsAreBuilt) {
  HostileHost host;
  // Blank cells compress to almost nothing: a few kilobytes stand for millions of cells.
  const auto snapshot = snapshot_of(4096, 512, "hello");
  ASSERT_GT(std::uint64_t{4096} * 512, kMaxJoinedGridCells);
  ASSERT_LT(snapshot.compressed.size(), 1 * kMiB);
  HeapPeak peak;
  auto joining = testing::join_in_background(host.invite);
  host.bootstrap(snapshot);
  ASSERT_EQ(joining.wait_for(30s), std::future_status::ready);
  const std::uint64_t grown = peak.stop();
  auto joined = joining.get();
  ASSERT_FALSE(joined);
  EXPECT_EQ(joined.error(),
            "Live Share terminal snapshot verification failed: terminal snapshot dimensions are invalid");
  // The decoded record is held, in a buffer grown by doubling as it fills, but nothing is built
  // from it: its cells alone would take more than twice its bytes again, and the two screens
  // 80 MiB more.
  EXPECT_LT(grown, 2 * snapshot.descriptor.decoded_len + 8 * kMiB)
      << "heap peak grew by " << grown / kMiB << " MiB for a record of "
      << snapshot.descriptor.decoded_len / kMiB << " MiB";
}

TEST(JoinerGridLimit, AResizeToAHugeGridEndsTheShareWithItsSentence) {
  HostileHost host;
  auto joining = testing::join_in_background(host.invite);
  host.bootstrap(snapshot_of(20, 4, "hello"));
  ASSERT_EQ(joining.wait_for(30s), std::future_status::ready);
  auto joined = joining.get();
  ASSERT_TRUE(joined) << joined.error();
  const auto& handle = (*joined)->handle();
  const auto& terminal = (*joined)->terminal();

  // Within the limit a resize is taken as it comes.
  host.send(route::TerminalResize{1}, payload::TerminalResize{1, 1024, 1024});
  ASSERT_TRUE(
      eventually([&] { return size_of(*terminal) == std::pair<std::uint16_t, std::uint16_t>(1024, 1024); },
                 velbrin::testing_support::kHangDeadline));

  HeapPeak peak;
  host.send(route::TerminalResize{2}, payload::TerminalResize{2, 4096, 4096});
  EXPECT_TRUE(
      eventually([&] { return !ended_text(handle).empty(); }, velbrin::testing_support::kHangDeadline));
  const std::uint64_t grown = peak.stop();
  EXPECT_EQ(ended_text(handle), oversized_terminal_text(4096, 4096));
  EXPECT_EQ(ended_text(handle),
            "Live Share host's terminal of 4096 columns and 4096 rows is larger than a viewer shows");
  EXPECT_EQ(size_of(*terminal), (std::pair<std::uint16_t, std::uint16_t>(1024, 1024)));
  // Two screens of 4096 x 4096 cells would be over 600 MiB.
  EXPECT_LT(grown, 16 * kMiB) << "heap peak grew by " << grown / kMiB << " MiB";
}

// Resizes that alternate between the largest grid taken and the smallest cost about one grid
// each, and hold no more than the grid in use.
TEST(JoinerGridLimit, AlternatingResizesHoldNoMoreThanTheirGrid) {
  HostileHost host;
  auto joining = testing::join_in_background(host.invite);
  host.bootstrap(snapshot_of(20, 4, "hello"));
  ASSERT_EQ(joining.wait_for(30s), std::future_status::ready);
  auto joined = joining.get();
  ASSERT_TRUE(joined) << joined.error();
  const auto& terminal = (*joined)->terminal();

  const std::uint64_t before = heap_bytes_in_use();
  HeapPeak peak;
  std::uint64_t sequence = 0;
  for (int i = 0; i < 6; ++i) {
    const bool large = i % 2 == 0;
    ++sequence;
    host.send(route::TerminalResize{sequence},
              payload::TerminalResize{sequence, static_cast<std::uint16_t>(large ? 1024 : 1),
                                      static_cast<std::uint16_t>(large ? 1024 : 1)});
    ASSERT_TRUE(eventually([&] { return size_of(*terminal).first == (large ? 1024 : 1); },
                           velbrin::testing_support::kHangDeadline));
  }
  const std::uint64_t grown = peak.stop();
  // One screen of the largest grid is 20 MiB; both, with the grid they replace, about 80 MiB.
  EXPECT_LT(grown, 96 * kMiB) << "heap peak grew by " << grown / kMiB << " MiB";
  // The grid a resize replaced is let go once the new one is in place, after the screen's lock:
  // the new size may show a moment before it is gone.
  std::uint64_t held = 0;
  EXPECT_TRUE(eventually(
      [&] {
        held = heap_bytes_in_use() - std::min(heap_bytes_in_use(), before);
        return held < 8 * kMiB;
      },
      velbrin::testing_support::kHangDeadline))
      << "heap held " << held / kMiB << " MiB after the last, smallest grid";
}

}  // namespace
}  // namespace velbrin::share_engine
