/*
 * Checks the broker's metrics text, event log lines, outbound queues, relay byte budget and room
 * sweep by calling them directly, with no network and no child process. The queue cases offer
 * reserved frames through a ConnHandle, collect the wake-ups in a WakeBatch, and then look at the
 * ConnQueues fields under their mutex. Queued items give permits back to the queue they came from,
 * so these cases empty the lanes and let the items die outside the lock. The sweep case passes its
 * own instants, so it can test a limit to the nanosecond without waiting.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "broker/event_log.h"
#include "broker/housekeeping.h"
#include "broker/metrics.h"
#include "broker/queues.h"

namespace velbrin::broker {
namespace {

// Empties both data lanes; items give their permits back under the queue's lock, so they are
// destroyed outside it.
void drain_outside_lock(ConnQueues& queues) {
  std::deque<DataItem> frames;
  std::deque<DataItem> transfers;
  // Declared after both deques, so it is destroyed before them: the mutex is already free when the
  // swapped-out items die and take it again to return their permits.
  std::lock_guard lock(queues.mutex);
  frames.swap(queues.frames);
  transfers.swap(queues.transfers);
}

TEST(BrokerMetrics, FreshBrokerHasEveryLine) {
  BrokerCounters counters;
  const auto text = render_metrics(counters, BrokerGauges{});
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  // An ASSERT, because the checks below index into the vector. The newline that ends the text adds
  // no empty last element with getline.
  ASSERT_EQ(lines.size(), 127u);
  EXPECT_EQ(lines[0], "# TYPE broker_ws_connections_open gauge");
  EXPECT_EQ(lines[1], "broker_ws_connections_open 0");
  EXPECT_EQ(lines.back(),
            "broker_backpressure_action_total{action=\"abort_attachment\",conn_role=\"unknown\"} 0");
  EXPECT_NE(text.find("broker_backpressure_action_total{action=\"close_room\",conn_role=\"joiner\"} 0\n"),
            std::string::npos);
  EXPECT_NE(text.find("broker_attachment_result_total{ok=\"true\"} 0\n"), std::string::npos);
}

TEST(BrokerEvents, LinesAreCompactAndOrdered) {
  ShareId zero;
  // Comparing the whole string pins the order of the fields and the absence of spaces, which a
  // search for parts of it would miss.
  EXPECT_EQ(format_broker_event(event::RoomClosedEvent{zero, CloseReason::IdleTimeout, 0, {}}, 5),
            "{\"timestamp_ms\":5,\"event\":\"room_closed\",\"sid\":\"AAAAAAAAAAAAAAAAAAAAAA\",\"reason\":"
            "\"idle_timeout\","
            "\"duration_ms\":0,\"traffic\":{\"host_to_joiner\":{\"frames\":0,\"bytes\":0},\"joiner_to_host\":"
            "{\"frames\":0,"
            "\"bytes\":0}}}");
  EXPECT_EQ(
      format_broker_event(
          event::BackpressureActionEvent{7, BackpressureAction::RejectSource, RoleIndex::Unknown}, 1),
      "{\"timestamp_ms\":1,\"event\":\"backpressure_action\",\"conn_id\":7,\"action\":\"reject_source\","
      "\"conn_role\":\"unknown\"}");
  // The longest duration must convert without overflowing, and a negative one must become 0
  // instead of wrapping round to a huge unsigned number.
  EXPECT_EQ(duration_ms(Duration::max()), static_cast<std::uint64_t>(Duration::max().count() / 1000000));
  EXPECT_EQ(duration_ms(-std::chrono::seconds(1)), 0u);
}

// Offers made under a batch wake each receiver once, and only when the batch is released.
TEST(BrokerQueues, BatchedOffersWakeEachReceiverOnceOnRelease) {
  auto budget = std::make_shared<RelayBudget>();
  budget->limit = 10000;
  auto frame = reserve_relay_bytes(std::vector<std::uint8_t>(10, 1), budget);
  std::vector<std::shared_ptr<ConnQueues>> queues;
  std::vector<int> wakes_seen(2, 0);
  for (int i = 0; i < 2; ++i) {
    queues.push_back(std::make_shared<ConnQueues>(4, 8, 1000));
    queues.back()->wake = [&wakes_seen, i] { ++wakes_seen[i]; };
  }
  ConnHandle first(queues[0]);
  ConnHandle second(queues[1]);
  WakeBatch wakes;
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(first.enqueue_frame(frame, Lane::Frame, wakes));
    EXPECT_TRUE(second.enqueue_frame(frame, Lane::Frame, wakes));
  }
  // The marker travels in the frames lane, behind the frames offered before it. That is why the
  // second queue ends with 4 items and the first with 3.
  EXPECT_TRUE(second.enqueue_bootstrap_done({}, {}, wakes));
  EXPECT_EQ(wakes_seen, (std::vector<int>{0, 0}));
  wakes.release();
  EXPECT_EQ(wakes_seen, (std::vector<int>{1, 1}));
  wakes.release();  // nothing new since: no wake-up
  EXPECT_EQ(wakes_seen, (std::vector<int>{1, 1}));
  EXPECT_EQ(queues[0]->frames.size(), 3u);
  EXPECT_EQ(queues[1]->frames.size(), 4u);
  // The items are only moved here under the lock. They are destroyed at the end of the test, when
  // no lock is held and the queues still exist.
  std::deque<DataItem> drained[2];
  for (int i = 0; i < 2; ++i) {
    std::lock_guard lock(queues[i]->mutex);
    drained[i].swap(queues[i]->frames);
  }
}

// The writer leaves the newest offers of an unreleased batch for later, each lane counted apart;
// a release hands them all over, and offers of the next batch are held back again.
TEST(BrokerQueues, OffersOfAnUnreleasedBatchAreHeldBackFromTheWriter) {
  auto budget = std::make_shared<RelayBudget>();
  budget->limit = 10000;
  auto frame = reserve_relay_bytes(std::vector<std::uint8_t>(10, 1), budget);
  auto queues = std::make_shared<ConnQueues>(4, 16, 1000);
  ConnHandle handle(queues);
  // Reads both counters under one lock, so the pair belongs to a single moment.
  const auto withheld = [&] {
    std::lock_guard lock(queues->mutex);
    return std::pair<std::uint32_t, std::uint32_t>{queues->withheld_frames, queues->withheld_transfers};
  };
  WakeBatch wakes;
  EXPECT_TRUE(handle.enqueue_frame(frame, Lane::Frame, wakes));
  EXPECT_TRUE(handle.enqueue_frame(frame, Lane::Frame, wakes));
  EXPECT_TRUE(handle.enqueue_frame(frame, Lane::Transfer, wakes));
  EXPECT_TRUE(handle.enqueue_bootstrap_done({}, {}, wakes));
  // Two frames and the bootstrap marker make 3 in the frames lane; the single transfer makes 1 in
  // the other.
  EXPECT_EQ(withheld(), (std::pair<std::uint32_t, std::uint32_t>{3, 1}));
  wakes.release();
  EXPECT_EQ(withheld(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
  {
    WakeBatch next;
    EXPECT_TRUE(handle.enqueue_frame(frame, Lane::Frame, next));
    EXPECT_EQ(withheld(), (std::pair<std::uint32_t, std::uint32_t>{1, 0}));
  }  // a batch that goes away releases what it held
  EXPECT_EQ(withheld(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
  frame.reset();
  drain_outside_lock(*queues);
}

TEST(BrokerQueues, PermitsAreSharedAndMarkersFit) {
  auto queues = std::make_shared<ConnQueues>(2, 2, 1000);
  ConnHandle handle(queues);
  auto budget = std::make_shared<RelayBudget>();
  budget->limit = 10000;
  auto frame = reserve_relay_bytes(std::vector<std::uint8_t>(400, 1), budget);
  // The reservation alone counts the 400 bytes against the budget, before any queue has seen the
  // frame.
  EXPECT_EQ(budget->used.load(), 400u);
  WakeBatch wakes;
  EXPECT_TRUE(handle.enqueue_frame(frame, Lane::Transfer, wakes));
  EXPECT_TRUE(handle.enqueue_frame(frame, Lane::Frame, wakes));
  EXPECT_FALSE(handle.enqueue_frame(frame, Lane::Frame, wakes));  // frame permits used up across both lanes
  EXPECT_TRUE(handle.enqueue_bootstrap_done({}, {}, wakes));
  // Control items have their own limit of two. They still fit while the frame permits are used up,
  // and the third is refused.
  EXPECT_TRUE(handle.offer_control(ControlItem{}));
  EXPECT_TRUE(handle.offer_control(ControlItem{}));
  EXPECT_FALSE(handle.offer_control(ControlItem{}));
  {
    // The outer scope lets the items outlive the lock. Destroying them inside the inner scope
    // would have them lock a mutex this thread already holds.
    std::deque<DataItem> drained;
    {
      std::lock_guard lock(queues->mutex);
      drained.swap(queues->transfers);
    }
  }
  // The transfer item's permits came back; a frame larger than the free bytes is still refused.
  auto big = reserve_relay_bytes(std::vector<std::uint8_t>(700, 1), budget);
  // One frame permit is free again, but the 400 bytes left in the frames lane leave at most 600 of
  // the 1000, so 700 is refused and the 400 offered next still fits. The relay budget plays no
  // part: 400 + 700 is far below its 10000.
  EXPECT_FALSE(handle.enqueue_frame(big, Lane::Frame, wakes));
  EXPECT_TRUE(handle.enqueue_frame(frame, Lane::Transfer, wakes));
  frame.reset();
  big.reset();
  drain_outside_lock(*queues);
}

TEST(BrokerRelayBudget, ReservationsStopAtTheLimitAndReturn) {
  auto budget = std::make_shared<RelayBudget>();
  budget->limit = 100;
  auto a = reserve_relay_bytes(std::vector<std::uint8_t>(60, 0), budget);
  auto b = reserve_relay_bytes(std::vector<std::uint8_t>(40, 0), budget);
  EXPECT_TRUE(a && b);
  // 60 + 40 fills the limit of 100 exactly, which is allowed; a single byte more is not.
  EXPECT_FALSE(reserve_relay_bytes(std::vector<std::uint8_t>(1, 0), budget));
  a.reset();
  b.reset();
  // Zero also shows that the refused reservation left nothing counted.
  EXPECT_EQ(budget->used.load(), 0u);
}

TEST(BrokerSweep, ExactThresholdsAndOrder) {
  BrokerState state;
  state.max_connections = 10;
  state.max_rooms = 10;
  const Instant t0 = Clock::now();
  // The first value is the idle limit and the second the time a suspended host has to come back,
  // as the close reasons below show.
  const SweepThresholds t{std::chrono::seconds(10), std::chrono::seconds(30), std::chrono::seconds(5),
                          std::chrono::seconds(7)};
  auto add_room = [&](std::uint8_t first, bool suspended) {
    Room room;
    room.sid.bytes[0] = first;
    room.opened_at = t0;
    room.last_activity = t0;
    room.traffic = std::make_shared<RoomTraffic>();
    if (suspended) room.host_suspended_since = t0;
    state.rooms.emplace(room.sid, std::move(room));
  };
  add_room(9, false);
  add_room(3, false);
  add_room(5, true);
  // One nanosecond short of the limit closes nothing, while the sweep at exactly 10 seconds does:
  // the limit itself counts as reached.
  auto none = sweep_broker_state(state, t0 + std::chrono::seconds(10) - std::chrono::nanoseconds(1), t);
  EXPECT_TRUE(none.empty());
  auto idle = sweep_broker_state(state, t0 + std::chrono::seconds(10), t);
  // Room 5 has been idle just as long but its host is suspended, so the idle limit passes it over.
  // The closed rooms come in order of their id, 3 before 9, although 9 was added first.
  ASSERT_EQ(idle.closed_rooms.size(), 2u);
  EXPECT_EQ(idle.closed_rooms[0].sid.bytes[0], 3);
  EXPECT_EQ(idle.closed_rooms[1].reason, CloseReason::IdleTimeout);
  auto grace = sweep_broker_state(state, t0 + std::chrono::seconds(30), t);
  // Only room 5 is reported, since the earlier sweep already took the other two out of the state.
  ASSERT_EQ(grace.closed_rooms.size(), 1u);
  EXPECT_EQ(grace.closed_rooms[0].reason, CloseReason::HostReconnectTimeout);
}

}  // namespace
}  // namespace velbrin::broker
