// The host's bootstrap snapshot for a joiner against a terminal's relay in each state it can be
// in when the job runs: what is queued, what the relay records and the one line on stderr.

#include "share_engine/snapshot_export.h"

#include <gtest/gtest.h>

#include "relay/identifiers.h"
#include "vt/shared_screen.h"

namespace velbrin::share_engine {
namespace {

using namespace std::chrono_literals;
using session::RelayStop;
using session::RelayStopKind;

struct SharedTerminal {
  std::shared_ptr<session::Terminal> terminal = session::new_terminal(vt::make_locked_screen(20, 4));
  std::optional<session::HostRelayQueue> queue;
  std::uint64_t generation = 0;
  relay::ShareId joiner = *relay::generate_share_id();

  explicit SharedTerminal(std::size_t capacity = session::kHostRelayQueueCapacity) {
    queue.emplace(session::make_host_relay_queue(capacity));
    std::lock_guard lock(terminal->relay_lock);
    generation = *session::attach_relay(terminal->relay, queue->sender);
  }
  std::optional<RelayStop> stop() {
    std::lock_guard lock(terminal->relay_lock);
    return terminal->relay.stop;
  }
  // The export's result text ("" for success) and what it wrote to stderr.
  std::pair<std::string, std::string> run() {
    ::testing::internal::CaptureStderr();
    auto exported = export_host_snapshot(*terminal, generation, joiner);
    return {exported ? "" : exported.error(), ::testing::internal::GetCapturedStderr()};
  }
};

std::string logged(std::string_view text) {
  return "[velbrin] Live Share host snapshot failed: " + std::string(text) + "\n";
}

TEST(HostSnapshotExport, OneSnapshotHoldsTheOutputUpToItsSequence) {
  SharedTerminal shared;
  session::process_terminal_output(*shared.terminal, "hello");
  session::process_terminal_output(*shared.terminal, " there");
  EXPECT_EQ(shared.run(), (std::pair<std::string, std::string>{"", ""}));
  std::optional<session::HostRelayMessage> item;
  std::vector<std::uint64_t> outputs;
  while (auto next = shared.queue->receiver.receive_for(0ms)) {
    if (auto* output = std::get_if<session::TerminalOutputMessage>(&*next))
      outputs.push_back(output->sequence);
    if (std::holds_alternative<session::TerminalSnapshotMessage>(*next)) item = std::move(next);
  }
  ASSERT_TRUE(item);
  const auto& snapshot = std::get<session::TerminalSnapshotMessage>(*item);
  EXPECT_EQ(snapshot.client_id, shared.joiner);
  EXPECT_EQ(outputs, (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(snapshot.terminal_seq, 2u);
  EXPECT_FALSE(snapshot.compressed.empty());
  EXPECT_EQ(shared.stop(), std::nullopt);
}

TEST(HostSnapshotExport, EachRelayStateGivesItsFailure) {
  const struct {
    const char* name;
    std::function<void(SharedTerminal&)> arrange;
    std::size_t capacity;
    std::string failure;
    std::optional<RelayStop> stop_after;
  } cases[] = {
      {"sharing stopped before the job ran",
       [](SharedTerminal& s) {
         std::lock_guard lock(s.terminal->relay_lock);
         session::detach_relay(s.terminal->relay, s.generation);
       },
       session::kHostRelayQueueCapacity, "sharing ended before terminal snapshot export", std::nullopt},
      {"a relay that already failed",
       [](SharedTerminal& s) {
         std::lock_guard lock(s.terminal->relay_lock);
         session::fail_host_relay(s.terminal->relay, RelayStopKind::export_failed, "earlier failure");
       },
       session::kHostRelayQueueCapacity, "earlier failure",
       RelayStop{RelayStopKind::export_failed, "earlier failure"}},
      {"an attached relay whose sending end is gone",
       [](SharedTerminal& s) {
         std::lock_guard lock(s.terminal->relay_lock);
         s.terminal->relay.sender.reset();
       },
       session::kHostRelayQueueCapacity, "sharing ended before terminal snapshot delivery",
       RelayStop{RelayStopKind::queue_full, "host relay sender is unavailable"}},
      {"a full queue",
       // Room for one item, taken by one output chunk.
       [](SharedTerminal& s) { session::process_terminal_output(*s.terminal, "x"); }, 1,
       "host relay queue is full; sharing stopped",
       RelayStop{RelayStopKind::queue_full, "host relay snapshot queue is full"}},
  };
  for (const auto& c : cases) {
    SharedTerminal shared(c.capacity);
    c.arrange(shared);
    EXPECT_EQ(shared.run(), (std::pair{c.failure, logged(c.failure)})) << c.name;
    EXPECT_EQ(shared.stop(), c.stop_after) << c.name;
    // Nothing but output ever reached the queue.
    while (auto next = shared.queue->receiver.receive_for(0ms))
      EXPECT_FALSE(std::holds_alternative<session::TerminalSnapshotMessage>(*next)) << c.name;
  }
}

TEST(HostSnapshotExport, ASnapshotForAnEarlierShareIsNeverQueuedOnANewOne) {
  SharedTerminal shared;
  const std::uint64_t earlier = shared.generation;
  {
    std::lock_guard lock(shared.terminal->relay_lock);
    session::detach_relay(shared.terminal->relay, earlier);
    shared.generation = *session::attach_relay(shared.terminal->relay, shared.queue->sender);
  }
  ::testing::internal::CaptureStderr();
  auto exported = export_host_snapshot(*shared.terminal, earlier, shared.joiner);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            logged("sharing ended before terminal snapshot export"));
  ASSERT_FALSE(exported);
  EXPECT_EQ(shared.stop(), std::nullopt);  // the new share stays healthy
  EXPECT_FALSE(shared.queue->receiver.receive_for(0ms).has_value());
}

}  // namespace
}  // namespace velbrin::share_engine
