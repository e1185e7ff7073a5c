#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "../../support/message_printer.h"

#include "app/message_families.h"
#include "app_runtime/app_message.h"
#include "app_runtime/message_catalogue.h"
#include "app_runtime/message_family.h"

namespace velbrin::app {
namespace {

using namespace std::chrono_literals;

TEST(MessageCatalogue, EveryNumberHasOneName) {
  // That every number has its variant at its own index is checked where the variant is compiled.
  std::set<std::string_view> names;
  for (std::uint16_t number = 0; number < kMessageCount; ++number) {
    const std::optional<std::string_view> name = message_name(number);
    ASSERT_TRUE(name.has_value()) << number;
    EXPECT_TRUE(names.insert(*name).second) << *name;
  }
  EXPECT_EQ(AppMessage().number(), 0);
  EXPECT_TRUE(AppMessage().holds<Ignored>());
}

TEST(MessageCatalogue, PayloadVariantsCarryTheirCatalogueNumbers) {
  struct Case {
    AppMessage message;
    std::string_view name;
  };
  const std::vector<Case> cases = {
      {SessionHostRequestArrived{}, "SessionHostRequestArrived"},
      {AttachmentUploadDone{}, "AttachmentUploadDone"},
      {ShareConnectResult{}, "ShareConnectResult"},
      {AgentBridgeDialogMessage{agent_bridge_message::CloseDialog{}}, "AgentBridgeDialogMessage"},
      {OrchestratorSetupKey{}, "OrchestratorSetupKey"},
      {CloseTab{}, "CloseTab"},
      {RemoteSessionStatusLoaded{}, "RemoteSessionStatusLoaded"},
      {PaneTerminalEvent{terminal_event::Text{"ls\n"}, PaneId{2}}, "PaneTerminalEvent"},
      {SplitDividerPressed{}, "SplitDividerPressed"},
      {ScheduleFormEvent{schedule_form_event::Step{ScheduleField::Minute, -5}}, "ScheduleFormEvent"},
      {OpenLaunchOptions{}, "OpenLaunchOptions"},
      {SettingChanged{settings::SettingValue{true}, 3}, "SettingChanged"},
      {UpdatePrepared{}, "UpdatePrepared"},
      {DeviceSignInPolled{poll_outcome::SlowDown{10s}}, "DeviceSignInPolled"},
      {ChooseNewProjectTarget{}, "ChooseNewProjectTarget"},
      {FolderListingLoaded{}, "FolderListingLoaded"},
      {NativeSurfaceStopFinished{}, "NativeSurfaceStopFinished"},
      {WindowOcclusionReported{}, "WindowOcclusionReported"},
      {TabGroupPressed{}, "TabGroupPressed"},
      {FileLinkActivated{}, "FileLinkActivated"},
      {TestReportRead{}, "TestReportRead"},
  };
  for (const Case& c : cases) EXPECT_EQ(message_name(c.message.number()), c.name);
}

TEST(MessageCatalogue, PayloadsCopyCompareAndMove) {
  remote::RemoteSessionStatus status;
  status.key = 4;
  status.session_id = "s-1";
  status.subagents = std::vector<project_view::AgentThreadStatus>(1);
  remote_hosts::RemoteStatusPolled polled;
  polled.job.claude_targets = {remote::ClaudeRemoteTarget{.host = "box", .session_id = "s-1", .key = 4}};
  polled.batch = {{status}, {{4, remote::RemoteLiveStatus{}}}};
  polled.sequence = 9;
  polled.on_demand = true;
  const AppMessage original = RemoteSessionStatusLoaded{polled};

  AppMessage copy = original;
  EXPECT_EQ(copy, original);
  copy.get_if<RemoteSessionStatusLoaded>()->polled.batch.statuses[0].subagents->clear();
  EXPECT_NE(copy, original);

  AppMessage moved = std::move(copy);
  EXPECT_TRUE(moved.holds<RemoteSessionStatusLoaded>());
  EXPECT_TRUE(copy.holds<Ignored>());  // NOLINT(bugprone-use-after-move): a moved-from message is Ignored

  const AppMessage failed = ProviderBalanceLoaded{fail(std::string("auth error: bad key")), "p"};
  const AppMessage other = ProviderBalanceLoaded{fail(std::string("auth error: expired")), "p"};
  EXPECT_NE(failed, other);
  EXPECT_EQ(failed, AppMessage(ProviderBalanceLoaded{fail(std::string("auth error: bad key")), "p"}));

  const AppMessage report = TestReportRead{fail(std::string("missing")), "title", 3};
  EXPECT_FALSE(report.get_if<TestReportRead>()->report.has_value());
  EXPECT_EQ(report.get_if<TestReportRead>()->report.error(), "missing");
}

TEST(MessageCatalogue, MessagesOfDifferentVariantsOrFieldsDiffer) {
  // Variants without fields share one instance; they still compare by variant.
  EXPECT_EQ(AppMessage(CloseTab{}), AppMessage(CloseTab{}));
  EXPECT_NE(AppMessage(CloseTab{}), AppMessage(OpenNewTab{}));
  EXPECT_NE(AppMessage(PaneResized{PaneId{1}, 80, 24}), AppMessage(PaneResized{PaneId{1}, 80, 25}));

  AppMessage target = PaneResized{PaneId{1}, 80, 24};
  const AppMessage source = RepaintTick{7};
  target = source;
  EXPECT_EQ(target, source);
  target = AppMessage(CloseTab{});
  EXPECT_TRUE(target.holds<CloseTab>());
  EXPECT_EQ(source.get_if<RepaintTick>()->reasons, 7u);
}

// A visitor over one family, an arm per variant.
struct FrameSeen {
  std::string operator()(Ignored&) { return "ignored"; }
  std::string operator()(StatusNoticeTick&) { return "tick"; }
  std::string operator()(ProjectLoadTick&) { return "load"; }
  std::string operator()(ShowStatusNotice& notice) { return "notice " + notice.text.value_or("-"); }
};

TEST(MessageFamilies, VisitCallsTheArmOfTheHeldVariant) {
  const std::vector<std::pair<AppMessage, std::string>> cases = {
      {ShowStatusNotice{"saved"}, "notice saved"},
      {ProjectLoadTick{}, "load"},
      {StatusNoticeTick{}, "tick"},
      {AppMessage(), "ignored"},
  };
  for (auto [message, expected] : cases) {
    ASSERT_EQ(kFamilyOfNumber[message.number()], kFamilyOfNumber[Ignored::kNumber]);
    FamilyMessage<FrameMessages> frame(message);
    EXPECT_EQ(frame.visit(FrameSeen{}), expected);
  }
  EXPECT_NE(kFamilyOfNumber[PaneResized::kNumber], kFamilyOfNumber[Ignored::kNumber]);
}

TEST(SessionHostReply, ACloneAnswersTheSameCallerOnce) {
  auto [sender, answer] = session_host::make_reply_channel();
  const AppMessage arrived = SessionHostRequestArrived{
      SessionHostRequest{"manager-1", RunRef{"r-1", 2, "l-1"}, "/registry", std::nullopt}, sender};
  const AppMessage clone = arrived;
  EXPECT_EQ(clone, arrived);
  auto [other_sender, other_answer] = session_host::make_reply_channel();
  EXPECT_NE(arrived, AppMessage(SessionHostRequestArrived{
                         arrived.get_if<SessionHostRequestArrived>()->request, other_sender}));

  const SessionHostReply& reply = arrived.get_if<SessionHostRequestArrived>()->reply;
  std::thread respond([reply = clone.get_if<SessionHostRequestArrived>()->reply] {
    EXPECT_TRUE(reply.send(SessionHostResponse{true, "velbrin:4", std::nullopt}));
  });
  const std::optional<SessionHostResponse> got = answer.wait_for(10s);
  respond.join();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->session_id, "velbrin:4");
  EXPECT_FALSE(reply.send(SessionHostResponse{false, std::nullopt, "velbrin_session_capacity"}));
}

TEST(SessionHostReply, NothingArrivesAfterTheCallerGaveUp) {
  auto [reply, answer] = session_host::make_reply_channel();
  EXPECT_EQ(answer.wait_for(20ms), std::nullopt);
  { auto gave_up = std::move(answer); }
  EXPECT_FALSE(reply.send(SessionHostResponse{true, "velbrin:1", std::nullopt}));
}

}  // namespace
}  // namespace velbrin::app
