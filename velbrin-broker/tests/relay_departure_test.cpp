#include <gtest/gtest.h>

#include <numeric>

#include "broker/relay.h"
#include "broker/rooms.h"
#include "broker/shared.h"

namespace velbrin::broker {
namespace {

// A copy for the host whose queue refuses it: the room closes only when the host is really slow,
// not when the host's connection is already leaving (its departure suspends the room instead).
enum class HostQueue { Full, TaskEnded, HandleTaken };

struct Case {
  HostQueue queue;
  bool room_closed;
};

std::string queue_name(HostQueue queue) {
  switch (queue) {
    case HostQueue::Full:
      return "Full";
    case HostQueue::TaskEnded:
      return "TaskEnded";
    case HostQueue::HandleTaken:
      return "HandleTaken";
  }
  return "Unknown";
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) { return queue_name(info.param.queue); }
// Failures and test lists name the row, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << queue_name(c.queue); }

class CopyToAnUnavailableHost : public ::testing::TestWithParam<Case> {};

TEST_P(CopyToAnUnavailableHost, ClosesTheRoomOnlyForAFullQueue) {
  BrokerShared shared(default_broker_config());
  const std::uint64_t host = 1;
  ShareId sid;
  sid.bytes.fill(0x31);
  const std::array<std::uint8_t, 32> token{};
  insert_connection(shared.state, host, Clock::now());
  ASSERT_FALSE(open_room(shared.state, host, sid, sha256_digest(token), sha256_digest(token), true,
                         RoomKind::LiveShare, Clock::now()));

  // No room for even one frame, so every offer is refused.
  auto queues = std::make_shared<ConnQueues>(8, 0, 0);
  queues->wake = [] {};
  if (GetParam().queue != HostQueue::HandleTaken) shared.outbound.try_emplace(host, queues);
  if (GetParam().queue == HostQueue::TaskEnded) queues->receiver_gone = true;

  RelayPlan plan;
  Delivery copy;
  copy.direction = Direction::JoinerToHost;
  copy.target = host;
  copy.frame = reserve_relay_bytes(std::vector<std::uint8_t>(64, 0x5a), shared.relay_budget);
  copy.traffic = shared.state.rooms.at(sid).traffic;
  copy.on_full = OnFull::CloseRoom;
  copy.sid = sid;
  copy.room_host = host;
  plan.deliveries.push_back(std::move(copy));
  WakeBatch wakes;
  carry_out_plan(shared, std::move(plan), wakes);

  EXPECT_EQ(!shared.state.rooms.contains(sid), GetParam().room_closed);
  const auto actions =
      std::accumulate(shared.counters.backpressure.begin(), shared.counters.backpressure.end(),
                      std::uint64_t{0}, [](std::uint64_t sum, const Counter& c) { return sum + load(c); });
  EXPECT_EQ(actions > 0, GetParam().room_closed);
}

INSTANTIATE_TEST_SUITE_P(BrokerRelay, CopyToAnUnavailableHost,
                         ::testing::Values(Case{HostQueue::Full, true}, Case{HostQueue::TaskEnded, false},
                                           Case{HostQueue::HandleTaken, false}),
                         case_name);

}  // namespace
}  // namespace velbrin::broker
