#include <gtest/gtest.h>

#include "relay/capability_session.h"

namespace velbrin::relay {
namespace {

using Code = AgentBridgeRoomError;

BridgeCapabilitySession session() {
  BridgeCapabilitySet set{
      1, 1, {{"workspace", BridgeLocation::Workspace, "local", {BridgeOperation::Execute}, 5000}}};
  return *BridgeCapabilitySession::build(set);
}

BridgeExecuteCommand request(std::string id, std::vector<std::string> argv = {"ls"},
                             std::uint64_t timeout = 1000) {
  return {1, std::move(id), "run", "workspace", "", std::move(argv), timeout};
}

BridgeCommandEvent done(std::string id, int exit_code) {
  BridgeCompletion completion;
  completion.exit_code = exit_code;
  return {std::move(id), "run", completion};
}

TEST(CapabilitySession, AdmitsOnceAndReplaysTheCompletion) {
  auto ledger = session();
  EXPECT_TRUE(std::holds_alternative<SessionAdmitted>(*ledger.admit(general_request(request("a")))));
  EXPECT_TRUE(std::holds_alternative<SessionInFlight>(*ledger.admit(general_request(request("a")))));
  EXPECT_EQ(ledger.admit(general_request(request("a", {"rm"}))).error(), Code::RequestIdReused);
  ASSERT_TRUE(ledger.record_completion(general_event(done("a", 0))));
  EXPECT_TRUE(ledger.record_completion(general_event(done("a", 0))));
  EXPECT_EQ(ledger.record_completion(general_event(done("a", 1))).error(), Code::RequestIdReused);
  auto replay = ledger.admit(general_request(request("a")));
  ASSERT_TRUE(std::holds_alternative<SessionReplay>(*replay));
  EXPECT_EQ(command_event(std::get<SessionReplay>(*replay).completion), done("a", 0));
}

// Past the requests it remembers, the ledger lets go of the oldest completed one: a room carries
// any number of requests, and the recent ones are still answered from their completions.
TEST(CapabilitySession, ForgetsTheOldestCompletedRequest) {
  auto ledger = session();
  const int count = 1000;
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(
        std::holds_alternative<SessionAdmitted>(*ledger.admit(general_request(request(std::to_string(i))))))
        << i;
    ASSERT_TRUE(ledger.record_completion(general_event(done(std::to_string(i), i % 7))));
  }
  const int oldest_kept = count - static_cast<int>(kBridgeRememberedRequests);
  auto replay = ledger.admit(general_request(request(std::to_string(oldest_kept))));
  ASSERT_TRUE(std::holds_alternative<SessionReplay>(*replay));
  EXPECT_EQ(command_event(std::get<SessionReplay>(*replay).completion),
            done(std::to_string(oldest_kept), oldest_kept % 7));
  EXPECT_TRUE(std::holds_alternative<SessionAdmitted>(
      *ledger.admit(general_request(request(std::to_string(oldest_kept - 1))))));
}

TEST(CapabilitySession, Refusals) {
  auto ledger = session();
  EXPECT_EQ(ledger.admit(general_request(request("slow", {"ls"}, 6000))).error(),
            Code::CapabilityNotPermitted);
  auto other = general_request(request("x"));
  other.capability_id = "elsewhere";
  EXPECT_EQ(ledger.admit(other).error(), Code::CapabilityNotPermitted);
  EXPECT_EQ(ledger.admit(general_request(request("empty", {}))).error(), Code::InvalidPayload);
  EXPECT_EQ(ledger.record_completion(general_event(done("unknown", 0))).error(), Code::ResultMismatch);
  ASSERT_TRUE(ledger.admit(general_request(request("a"))));
  EXPECT_EQ(ledger.record_completion(general_event({"a", "run", BridgeEventStarted{}})).error(),
            Code::EventOrder);
  // Every remembered request still in flight: none can be let go.
  for (int i = 1; i < 32; ++i) ASSERT_TRUE(ledger.admit(general_request(request(std::to_string(i)))));
  EXPECT_EQ(ledger.admit(general_request(request("33rd"))).error(), Code::RequestLimitReached);
  ledger.close();
  EXPECT_EQ(ledger.admit(general_request(request("a"))).error(), Code::RoomClosed);
}

}  // namespace
}  // namespace velbrin::relay
