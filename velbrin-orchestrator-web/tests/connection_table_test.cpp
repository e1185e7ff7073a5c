// Which connection makes room at the cap: the one waiting longest for a request, never one with
// a request in hand; with none waiting the newcomer is refused.
#include "orchestrator_web/connection_table.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin::orchestrator_web {
namespace {

using Table = ConnectionTable<std::string>;

std::uint64_t admitted(Table& table, const std::string& name) {
  const auto admission = table.admit(name);
  EXPECT_TRUE(admission.id) << name;
  EXPECT_FALSE(admission.let_go) << name;
  return admission.id.value_or(0);
}

TEST(ConnectionTable, BelowTheCapEveryConnectionIsAdmitted) {
  Table table(3);
  admitted(table, "a");
  admitted(table, "b");
  admitted(table, "c");
  EXPECT_EQ(table.size(), 3u);
}

TEST(ConnectionTable, AtTheCapTheOldestWaitingConnectionMakesRoom) {
  Table table(3);
  const auto a = admitted(table, "a");
  admitted(table, "b");
  admitted(table, "c");
  table.set_waiting(a, false);  // "a" has a request in hand
  const auto d = table.admit("d");
  EXPECT_TRUE(d.id);
  EXPECT_EQ(d.let_go, std::optional<std::string>("b"));
  // "b" is on its way out: the next one lets "c" go, not "b" again.
  EXPECT_EQ(table.admit("e").let_go, std::optional<std::string>("c"));
}

TEST(ConnectionTable, WithEveryConnectionBusyTheNewcomerIsRefused) {
  Table table(2);
  const auto a = admitted(table, "a");
  const auto b = admitted(table, "b");
  table.set_waiting(a, false);
  table.set_waiting(b, false);
  const auto refused = table.admit("c");
  EXPECT_FALSE(refused.id);
  EXPECT_FALSE(refused.let_go);
  // Once one is done and waits again, it makes room.
  table.set_waiting(b, true);
  EXPECT_EQ(table.admit("d").let_go, std::optional<std::string>("b"));
}

TEST(ConnectionTable, AConnectionKeptAfterAllCountsAgainAndAForgottenOneFreesItsPlace) {
  Table table(2);
  const auto a = admitted(table, "a");
  const auto b = admitted(table, "b");
  const auto c = table.admit("c");
  ASSERT_EQ(c.let_go, std::optional<std::string>("a"));
  // "b" is asked to go next, but had a request in hand by then.
  const auto d = table.admit("d");
  ASSERT_EQ(d.let_go, std::optional<std::string>("b"));
  table.set_waiting(b, false);
  table.keep(b);
  // "a" has gone; "b" counts again and is busy, so the next newcomer lets "c" go.
  table.forget(a);
  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(table.admit("e").let_go, std::optional<std::string>("c"));
  EXPECT_EQ(table.size(), 4u);
}

TEST(ConnectionTable, ConnectionsStillLeavingBoundWhatIsHeld) {
  Table table(2);
  admitted(table, "a");
  admitted(table, "b");
  // Each newcomer lets an older one go, but none has left yet: at twice the cap the next waits.
  EXPECT_TRUE(table.admit("c").id);
  EXPECT_TRUE(table.has_room());
  EXPECT_TRUE(table.admit("d").id);
  EXPECT_FALSE(table.has_room());
  const auto refused = table.admit("e");
  EXPECT_FALSE(refused.id);
  EXPECT_EQ(table.size(), 4u);
}

}  // namespace
}  // namespace velbrin::orchestrator_web
