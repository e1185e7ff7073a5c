// Which connection makes room at the cap: the one waiting longest for a request, never one with
// a request in hand; with none waiting the newcomer is refused. A source past its own share makes
// room among its own connections only. A connection has a first moment to send its request in:
// while every one that could make room is in it, an idle newcomer waits, at the cap and at its
// source's share alike.
#include "orchestrator_web/connection_table.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin::orchestrator_web {
namespace {

using namespace std::chrono_literals;
using Table = ConnectionTable<std::string>;
using Clock = Table::Clock;

// Where the tables' clock starts; without a first moment a connection may make room as soon as it came.
const Clock::time_point kStart = Clock::time_point() + 1h;

// Each connection its own source unless told otherwise, so that only the cap decides.
std::uint64_t admitted(Table& table, const std::string& name, const std::string& source = {},
                       Clock::time_point at = kStart) {
  const auto admission = table.admit(name, source.empty() ? name : source, at);
  EXPECT_TRUE(admission.id) << name;
  EXPECT_FALSE(admission.let_go) << name;
  return admission.id.value_or(0);
}

TEST(ConnectionTable, BelowTheCapEveryConnectionIsAdmitted) {
  Table table(3, 3, 0ms);
  admitted(table, "a");
  admitted(table, "b");
  admitted(table, "c");
  EXPECT_EQ(table.size(), 3u);
}

TEST(ConnectionTable, AtTheCapTheOldestWaitingConnectionMakesRoom) {
  Table table(3, 3, 0ms);
  const auto a = admitted(table, "a");
  admitted(table, "b");
  admitted(table, "c");
  table.set_waiting(a, false);  // "a" has a request in hand
  const auto d = table.admit("d", "d", kStart);
  EXPECT_TRUE(d.id);
  EXPECT_EQ(d.let_go, std::optional<std::string>("b"));
  // "b" is on its way out: the next one lets "c" go, not "b" again.
  EXPECT_EQ(table.admit("e", "e", kStart).let_go, std::optional<std::string>("c"));
}

TEST(ConnectionTable, AConnectionThatNeverSentARequestMakesRoomBeforeOneThatDid) {
  Table table(3, 3, 0ms);
  const auto a = admitted(table, "a");
  const auto b = admitted(table, "b");
  admitted(table, "c");
  // "a" and "b" were asked something and wait for more; "c" never said a word.
  table.mark_requested(a);
  table.mark_requested(b);
  const auto d = table.admit("d", "d", kStart);
  EXPECT_EQ(d.let_go, std::optional<std::string>("c"));
  ASSERT_TRUE(d.id);
  // With only clients that asked something left waiting, the oldest of them makes room.
  table.mark_requested(*d.id);
  EXPECT_EQ(table.admit("e", "e", kStart).let_go, std::optional<std::string>("a"));
}

TEST(ConnectionTable, WithEveryConnectionBusyTheNewcomerIsRefused) {
  Table table(2, 2, 0ms);
  const auto a = admitted(table, "a");
  const auto b = admitted(table, "b");
  table.set_waiting(a, false);
  table.set_waiting(b, false);
  const auto refused = table.admit("c", "c", kStart);
  EXPECT_FALSE(refused.id);
  EXPECT_FALSE(refused.let_go);
  // Once one is done and waits again, it makes room.
  table.set_waiting(b, true);
  EXPECT_EQ(table.admit("d", "d", kStart).let_go, std::optional<std::string>("b"));
}

TEST(ConnectionTable, AConnectionKeptAfterAllCountsAgainAndAForgottenOneFreesItsPlace) {
  Table table(2, 2, 0ms);
  const auto a = admitted(table, "a");
  const auto b = admitted(table, "b");
  const auto c = table.admit("c", "c", kStart);
  ASSERT_EQ(c.let_go, std::optional<std::string>("a"));
  // "b" is asked to go next, but had a request in hand by then.
  const auto d = table.admit("d", "d", kStart);
  ASSERT_EQ(d.let_go, std::optional<std::string>("b"));
  table.set_waiting(b, false);
  table.keep(b);
  // "a" has gone; "b" counts again and is busy, so the next newcomer lets "c" go.
  table.forget(a);
  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(table.admit("e", "e", kStart).let_go, std::optional<std::string>("c"));
  EXPECT_EQ(table.size(), 4u);
}

TEST(ConnectionTable, ConnectionsStillLeavingBoundWhatIsHeld) {
  Table table(2, 2, 0ms);
  admitted(table, "a");
  admitted(table, "b");
  // Each newcomer lets an older one go, but none has left yet: at twice the cap the next waits.
  EXPECT_TRUE(table.admit("c", "c", kStart).id);
  EXPECT_TRUE(table.has_room());
  EXPECT_TRUE(table.admit("d", "d", kStart).id);
  EXPECT_FALSE(table.has_room());
  const auto refused = table.admit("e", "e", kStart);
  EXPECT_FALSE(refused.id);
  EXPECT_EQ(table.size(), 4u);
}

TEST(ConnectionTable, ASourceAtItsShareMakesRoomAmongItsOwnConnectionsOnly) {
  Table table(8, 2, 0ms);
  admitted(table, "mine", "near");
  const auto busy = admitted(table, "busy", "far");
  admitted(table, "idle", "far");
  table.set_waiting(busy, false);
  // "far" holds its share: its newcomer lets its own idle one go, not the older "mine".
  const auto third = table.admit("third", "far", kStart);
  EXPECT_EQ(third.let_go, std::optional<std::string>("idle"));
  ASSERT_TRUE(third.id);
  // With both of its connections busy its next newcomer is refused, though the cap is far off.
  table.set_waiting(*third.id, false);
  const auto refused = table.admit("fourth", "far", kStart);
  EXPECT_FALSE(refused.id);
  EXPECT_FALSE(refused.let_go);
  // Another source below its share still comes in without making room.
  admitted(table, "second", "near");
}

TEST(ConnectionTable, AtTheCapANewcomerWaitsWhileEveryConnectionThatCouldMakeRoomHasJustCome) {
  Table table(2, 2, 100ms);
  EXPECT_FALSE(table.newcomer_waits_until("new", kStart));
  admitted(table, "a", "a", kStart);
  const auto b = admitted(table, "b", "b", kStart + 40ms);
  // Both are in their first moment: the next comes once "a" has had its own.
  EXPECT_EQ(table.newcomer_waits_until("new", kStart + 50ms), kStart + 100ms);
  EXPECT_FALSE(table.newcomer_waits_until("new", kStart + 100ms));
  const auto c = table.admit("c", "c", kStart + 100ms);
  EXPECT_EQ(c.let_go, std::optional<std::string>("a"));
  ASSERT_TRUE(c.id);
  EXPECT_EQ(table.newcomer_waits_until("new", kStart + 100ms), kStart + 140ms);
  // With no connection waiting there is nothing to wait for: the newcomer is taken and refused.
  table.set_waiting(b, false);
  table.set_waiting(*c.id, false);
  EXPECT_FALSE(table.newcomer_waits_until("new", kStart + 100ms));
  EXPECT_FALSE(table.admit("d", "d", kStart + 100ms).id);
}

TEST(ConnectionTable, AtItsShareANewcomerWaitsWhileEveryOneOfItsOwnConnectionsHasJustCome) {
  Table table(8, 2, 100ms);
  // Long past its moment, but another source's: a newcomer from "near" could not let it go.
  admitted(table, "old", "far", kStart - 1s);
  admitted(table, "a", "near", kStart);
  admitted(table, "b", "near", kStart + 40ms);
  EXPECT_EQ(table.newcomer_waits_until("near", kStart + 50ms), kStart + 100ms);
  // A source below its share waits for nothing, though "near" has to.
  EXPECT_FALSE(table.newcomer_waits_until("far", kStart + 50ms));
  EXPECT_FALSE(table.newcomer_waits_until("near", kStart + 100ms));
  const auto c = table.admit("c", "near", kStart + 100ms);
  EXPECT_EQ(c.let_go, std::optional<std::string>("a"));
  ASSERT_TRUE(c.id);
  EXPECT_EQ(table.newcomer_waits_until("near", kStart + 100ms), kStart + 140ms);
}

TEST(ConnectionTable, AConnectionPastItsFirstMomentMakesRoomBeforeAYoungerOne) {
  Table table(2, 2, 100ms);
  const auto asked = admitted(table, "asked", "asked", kStart);
  table.mark_requested(asked);
  admitted(table, "silent", "silent", kStart + 80ms);
  // "silent" never said a word, but has not had its moment yet; "asked" has had its answer.
  EXPECT_EQ(table.admit("next", "next", kStart + 120ms).let_go, std::optional<std::string>("asked"));
  // Past its moment as well, "silent" goes before the newcomer that has just come.
  EXPECT_EQ(table.admit("last", "last", kStart + 200ms).let_go, std::optional<std::string>("silent"));
}

}  // namespace
}  // namespace velbrin::orchestrator_web
