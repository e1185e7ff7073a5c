/*
 * Checks the message type that carries app events: its numbers and names, its value behaviour, its
 * dispatch by family and the reply channel that some messages hold. A message acts as a plain
 * value, so copies are independent and compare by variant and payload. The reply channel is the
 * exception, since copies of a message share one channel and only one answer gets through.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "../../support/message_printer.h"

#include "app/message_families.h"
#include "orchestrator/session_host_request.h"
#include "runtime/app_message.h"
#include "runtime/message_catalogue.h"
#include "runtime/message_family.h"

namespace velbrin::app {
namespace {

using namespace std::chrono_literals;

TEST(MessageCatalogue, EveryNumberHasOneName) {
  // That every number has its variant at its own index is checked where the variant is compiled.
  std::set<std::string_view> names;
  // The assertion stops the test before an empty name is read. insert reports false for a name
  // already in the set, which catches two numbers with the same name.
  for (std::uint16_t number = 0; number < runtime::kMessageCount; ++number) {
    const std::optional<std::string_view> name = runtime::message_name(number);
    ASSERT_TRUE(name.has_value()) << number;
    EXPECT_TRUE(names.insert(*name).second) << *name;
  }
  // A default message is number 0 and holds Ignored, so an empty message still has a valid
  // variant.
  EXPECT_EQ(runtime::AppMessage().number(), 0);
  EXPECT_TRUE(runtime::AppMessage().holds<runtime::Ignored>());
}

// Each payload is wrapped in a message and its number looked up in the catalogue. If the variant
// list and the names got out of step, a payload would show another message's name.
TEST(MessageCatalogue, PayloadVariantsCarryTheirCatalogueNumbers) {
  struct Case {
    runtime::AppMessage message;
    std::string_view name;
  };
  const std::vector<Case> cases = {
      {panes::SessionHostRequestArrived{}, "SessionHostRequestArrived"},
      {panes::AttachmentUploadDone{}, "AttachmentUploadDone"},
      {live_share::ShareConnectResult{}, "ShareConnectResult"},
      {bridge::AgentBridgeDialogMessage{bridge::agent_bridge_message::CloseDialog{}},
       "AgentBridgeDialogMessage"},
      {orchestrator::OrchestratorSetupKey{}, "OrchestratorSetupKey"},
      {panes::CloseTab{}, "CloseTab"},
      {agents::RemoteSessionStatusLoaded{}, "RemoteSessionStatusLoaded"},
      {panes::PaneTerminalEvent{runtime::terminal_event::Text{"ls\n"}, dock::PaneId{2}}, "PaneTerminalEvent"},
      {workspace::SplitDividerPressed{}, "SplitDividerPressed"},
      {scheduled_input::ScheduleFormEvent{
           scheduled_input::schedule_form_event::Step{scheduled_input::ScheduleField::Minute, -5}},
       "ScheduleFormEvent"},
      {agents::OpenLaunchOptions{}, "OpenLaunchOptions"},
      {settings_dialog::SettingChanged{settings::SettingValue{true}, 3}, "SettingChanged"},
      {self_update::UpdatePrepared{}, "UpdatePrepared"},
      {model_providers::DeviceSignInPolled{model_providers::poll_outcome::SlowDown{10s}},
       "DeviceSignInPolled"},
      {project_catalog::ChooseNewProjectTarget{}, "ChooseNewProjectTarget"},
      {project_catalog::FolderListingLoaded{}, "FolderListingLoaded"},
      {native_surface::NativeSurfaceStopFinished{}, "NativeSurfaceStopFinished"},
      {workspace::WindowOcclusionReported{}, "WindowOcclusionReported"},
      {panes::TabGroupPressed{}, "TabGroupPressed"},
      {panes::FileLinkActivated{}, "FileLinkActivated"},
      {test_loop::TestReportRead{}, "TestReportRead"},
  };
  for (const Case& c : cases) EXPECT_EQ(runtime::message_name(c.message.number()), c.name);
}

// Uses a payload with nested vectors and optional fields, so a copy that shared any of the changed
// data would be noticed.
TEST(MessageCatalogue, PayloadsCopyCompareAndMove) {
  remote::RemoteSessionStatus status;
  status.key = 4;
  status.session_id = "s-1";
  // One entry is enough for the later clear to make the copy differ from the original.
  status.subagents = std::vector<project_view::AgentThreadStatus>(1);
  remote_hosts::RemoteStatusPolled polled;
  polled.job.claude_targets = {remote::ClaudeRemoteTarget{.host = "box", .session_id = "s-1", .key = 4}};
  polled.batch = {{status}, {{4, remote::RemoteLiveStatus{}}}};
  polled.sequence = 9;
  polled.on_demand = true;
  const runtime::AppMessage original = agents::RemoteSessionStatusLoaded{polled};

  runtime::AppMessage copy = original;
  EXPECT_EQ(copy, original);
  // Changes the copy deep inside its payload. The original must keep its entry, so the two now
  // compare unequal.
  copy.get_if<agents::RemoteSessionStatusLoaded>()->polled.batch.statuses[0].subagents->clear();
  EXPECT_NE(copy, original);

  runtime::AppMessage moved = std::move(copy);
  EXPECT_TRUE(moved.holds<agents::RemoteSessionStatusLoaded>());
  EXPECT_TRUE(
      copy.holds<runtime::Ignored>());  // NOLINT(bugprone-use-after-move): a moved-from message is Ignored

  // The two messages differ only in the error text, so comparison must look into the failed result
  // and not just at the fact that it failed.
  const runtime::AppMessage failed =
      model_providers::ProviderBalanceLoaded{fail(std::string("auth error: bad key")), "p"};
  const runtime::AppMessage other =
      model_providers::ProviderBalanceLoaded{fail(std::string("auth error: expired")), "p"};
  EXPECT_NE(failed, other);
  EXPECT_EQ(failed, runtime::AppMessage(model_providers::ProviderBalanceLoaded{
                        fail(std::string("auth error: bad key")), "p"}));

  // A failed result is still an ordinary payload: the message arrives and its handler can read the
  // error.
  const runtime::AppMessage report = test_loop::TestReportRead{fail(std::string("missing")), "title", 3};
  EXPECT_FALSE(report.get_if<test_loop::TestReportRead>()->report.has_value());
  EXPECT_EQ(report.get_if<test_loop::TestReportRead>()->report.error(), "missing");
}

TEST(MessageCatalogue, MessagesOfDifferentVariantsOrFieldsDiffer) {
  // Variants without fields share one instance; they still compare by variant.
  EXPECT_EQ(runtime::AppMessage(panes::CloseTab{}), runtime::AppMessage(panes::CloseTab{}));
  EXPECT_NE(runtime::AppMessage(panes::CloseTab{}), runtime::AppMessage(workspace::OpenNewTab{}));
  // Only the last field differs, 24 against 25, so comparing the variant alone would not be
  // enough.
  EXPECT_NE(runtime::AppMessage(panes::PaneResized{dock::PaneId{1}, 80, 24}),
            runtime::AppMessage(panes::PaneResized{dock::PaneId{1}, 80, 25}));

  // Assigning over a message of another variant must replace both the variant and the payload. The
  // source still holds its 7 at the end, although the target has been assigned again since.
  runtime::AppMessage target = panes::PaneResized{dock::PaneId{1}, 80, 24};
  const runtime::AppMessage source = panes::RepaintTick{7};
  target = source;
  EXPECT_EQ(target, source);
  target = runtime::AppMessage(panes::CloseTab{});
  EXPECT_TRUE(target.holds<panes::CloseTab>());
  EXPECT_EQ(source.get_if<panes::RepaintTick>()->reasons, 7u);
}

// A visitor over one family, an arm per variant.
struct FrameSeen {
  std::string operator()(runtime::Ignored&) { return "ignored"; }
  std::string operator()(workspace::StatusNoticeTick&) { return "tick"; }
  std::string operator()(workspace::ProjectLoadTick&) { return "load"; }
  // The text is optional; "-" marks a notice without one, so the arm never reads an empty value.
  std::string operator()(workspace::ShowStatusNotice& notice) {
    return "notice " + notice.text.value_or("-");
  }
};

// Ignored has an arm too, since it belongs to the same family as the frame messages and a visit
// must handle it.
TEST(MessageFamilies, VisitCallsTheArmOfTheHeldVariant) {
  const std::vector<std::pair<runtime::AppMessage, std::string>> cases = {
      {workspace::ShowStatusNotice{"saved"}, "notice saved"},
      {workspace::ProjectLoadTick{}, "load"},
      {workspace::StatusNoticeTick{}, "tick"},
      {runtime::AppMessage(), "ignored"},
  };
  // The pair is taken by value because the arms take non-const references and need a message they
  // may change.
  for (auto [message, expected] : cases) {
    // The family is checked before the message is wrapped as a frame message, because the wrapper
    // is meant for numbers of that one family.
    ASSERT_EQ(kFamilyOfNumber[message.number()], kFamilyOfNumber[runtime::Ignored::kNumber]);
    runtime::FamilyMessage<workspace::FrameMessages> frame(message);
    EXPECT_EQ(frame.visit(FrameSeen{}), expected);
  }
  EXPECT_NE(kFamilyOfNumber[panes::PaneResized::kNumber], kFamilyOfNumber[runtime::Ignored::kNumber]);
}

// Copying a message does not copy the caller: the original and its clone hold the same reply
// channel, so one answer through either uses it up.
TEST(SessionHostReply, ACloneAnswersTheSameCallerOnce) {
  auto [sender, answer] = session_host::make_reply_channel();
  const runtime::AppMessage arrived = panes::SessionHostRequestArrived{
      orchestrator::SessionHostRequest{"manager-1", orchestrator::RunRef{"r-1", 2, "l-1"}, "/registry",
                                       std::nullopt},
      sender};
  const runtime::AppMessage clone = arrived;
  EXPECT_EQ(clone, arrived);
  auto [other_sender, other_answer] = session_host::make_reply_channel();
  // The request is the same and only the sender differs, so the channel counts in the comparison.
  EXPECT_NE(arrived, runtime::AppMessage(panes::SessionHostRequestArrived{
                         arrived.get_if<panes::SessionHostRequestArrived>()->request, other_sender}));

  const orchestrator::SessionHostReply& reply = arrived.get_if<panes::SessionHostRequestArrived>()->reply;
  // The thread takes its own copy of the clone's reply and answers through it, while the test
  // waits on the receiving end.
  std::thread respond([reply = clone.get_if<panes::SessionHostRequestArrived>()->reply] {
    EXPECT_TRUE(reply.send(orchestrator::SessionHostResponse{true, "velbrin:4", std::nullopt}));
  });
  const std::optional<orchestrator::SessionHostResponse> got = answer.wait_for(10s);
  // Joining first makes sure the send has finished, so the second send below is surely the later
  // one.
  respond.join();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->session_id, "velbrin:4");
  // This goes through the original's reply, yet it returns false because the clone has already
  // answered.
  EXPECT_FALSE(
      reply.send(orchestrator::SessionHostResponse{false, std::nullopt, "velbrin_session_capacity"}));
}

// The first wait runs out after 20 ms with no answer. The receiving end is then moved into a block
// and destroyed there, so the later send has nobody to reach and must return false.
TEST(SessionHostReply, NothingArrivesAfterTheCallerGaveUp) {
  auto [reply, answer] = session_host::make_reply_channel();
  EXPECT_EQ(answer.wait_for(20ms), std::nullopt);
  { auto gave_up = std::move(answer); }
  EXPECT_FALSE(reply.send(orchestrator::SessionHostResponse{true, "velbrin:1", std::nullopt}));
}

}  // namespace
}  // namespace velbrin::app
