/*
 * Drives the test-agent dialog through a fake desk of sessions, from opening it on a pane to a
 * sent request that waits for its report. Most steps go in as messages through the desk and are
 * checked against the application state: the dialog, its separate text editor, the saved launch
 * hints and the list of pending runs. Sending is sometimes called directly instead, so that the
 * clock values in request ids and start times are fixed. A dialog has to be open before edits or a
 * send have any effect.
 */
#include "test_loop/test_agent_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "../../support/test_loop_desk.h"
#include "app/session_close_record.h"
#include "panes/pane_queries.h"
#include "stores/testloop_hints.h"

namespace velbrin::test_loop {
namespace {

using pane_table::SessionKind;
using test_support::TestLoopDesk;

// A source session with this target files its hint under "dev@build:/srv/app", so the port takes
// no part in the key.
const pane_table::LaunchTarget kSsh = pane_table::launch_target::Ssh{"dev@build", "/srv/app", 2222};
// Wall-clock milliseconds, which end up in the request id: "tl-1700000000000-0" for the first
// request.
constexpr std::int64_t kMs = 1'700'000'000'000;
// A steady-clock time, kept apart from kMs because a run's start is measured against later polls
// and not printed.
const auto kNow = std::chrono::steady_clock::time_point{} + std::chrono::hours(5);

// Of the five panes only two are offered: the source itself, the ssh session and the ended one are
// left out.
TEST(TestAgentDialog, OpensWithTheSelectionTheSavedHintAndTheOtherLocalSessions) {
  TestLoopDesk d;
  const dock::PaneId source = d.add(SessionKind::ClaudeCode, "/w/shop");
  d.add(SessionKind::Shell, "/w/agent");
  d.add(SessionKind::Codex, "/w/other");
  d.add(SessionKind::Codex, "/w/remote", kSsh);
  const dock::PaneId ended = d.add(SessionKind::OpenCode, "/w/ended");
  // The pane stays in the table with its exit flag set, so leaving it out depends on the flag and
  // not on a failed lookup.
  d.app.panes.find(ended)->exited->store(true);
  d.select(source, "the cart keeps its items");
  stores::save_testloop_hint(d.app.testloop_hint_store, "/w/shop", "npm start");
  // Without this the first target, session 1, would be preselected; remembering session 2 moves
  // the choice to "Codex · other".
  d.app.last_test_agent = 2;

  d.send(panes::TestAgentDialogOpened{source.value});
  ASSERT_TRUE(d.app.test_agent_dialog);
  const TestAgentDialog& dialog = *d.app.test_agent_dialog;
  EXPECT_EQ(dialog.requirement, "the cart keeps its items");
  EXPECT_EQ(dialog.app_under_test, "npm start");
  EXPECT_EQ(dialog.targets, (std::vector<TestAgentChoice>{{"Shell · agent", 1}, {"Codex · other", 2}}));
  EXPECT_EQ(dialog.selected, (TestAgentChoice{"Codex · other", 2}));
  EXPECT_EQ(dialog.source_session, source.value);
  EXPECT_EQ(d.app.test_request_editor->text, "the cart keeps its items");
  EXPECT_EQ(panes::pane_selection_text(d.app, source), std::nullopt) << "the selection is taken";
}

TEST(TestAgentDialog, WithoutASelectionTheRequestAndEditorStartEmpty) {
  TestLoopDesk d;
  const dock::PaneId source = d.add(SessionKind::Shell, "/w/a");
  d.send(panes::TestAgentDialogOpened{source.value});
  ASSERT_TRUE(d.app.test_agent_dialog);
  EXPECT_EQ(d.app.test_agent_dialog->requirement, "");
  EXPECT_EQ(d.app.test_agent_dialog->app_under_test, "");
  // The editor must exist and be empty. An unset optional would not equal an empty EditorContent.
  EXPECT_EQ(d.app.test_request_editor, runtime::EditorContent{});
  EXPECT_TRUE(d.app.test_agent_dialog->targets.empty());
  EXPECT_EQ(d.app.test_agent_dialog->selected, std::nullopt);
}

TEST(TestAgentDialog, OpensNothingForAPaneWithoutASession) {
  TestLoopDesk d;
  d.add(SessionKind::Shell, "/w/a");
  // No pane has the id 7, so neither half of the dialog state may be created.
  d.send(panes::TestAgentDialogOpened{7});
  EXPECT_FALSE(d.app.test_agent_dialog);
  EXPECT_FALSE(d.app.test_request_editor);
}

// A requested index that is offered wins (5 gives "B"), an unknown or absent one falls back to the
// first target (9 gives "A"), and an empty list selects nothing whatever was requested.
TEST(TestAgentDialog, PreselectsTheRequestedTargetWhileItIsOffered) {
  const std::vector<TestAgentChoice> targets{{"A", 3}, {"B", 5}};
  const struct {
    std::vector<TestAgentChoice> targets;
    std::optional<std::uint64_t> requested;
    std::optional<TestAgentChoice> selected;
  } cases[] = {
      {targets, std::nullopt, TestAgentChoice{"A", 3}},
      {targets, 5, TestAgentChoice{"B", 5}},
      {targets, 9, TestAgentChoice{"A", 3}},
      {{}, 5, std::nullopt},
  };
  for (const auto& c : cases) {
    const TestAgentDialog dialog = new_gui_test_dialog(1, "r", "a", c.targets, c.requested);
    EXPECT_EQ(dialog.selected, c.selected) << (c.requested ? *c.requested : 0);
    EXPECT_EQ(dialog.targets, c.targets);
  }
}

TEST(TestAgentDialog, EditsChangeTheOpenDialogOnlyAndClosingDropsBoth) {
  TestLoopDesk d;
  const dock::PaneId source = d.add(SessionKind::Shell, "/w/a");
  d.add(SessionKind::Codex, "/w/b");
  d.send(panes::TestAgentDialogOpened{source.value});
  // The two 13s put cursor and anchor at the end of the 13-character text. One edit has to reach
  // both the editor and the dialog's requirement, which are stored separately.
  d.send(TestRequestEdited{runtime::editor_action::Edit{"open the menu", 13, 13}});
  d.send(TestAgentInstructionsChanged{"make run"});
  d.send(TestAgentChosen{"Codex · b", 1});
  EXPECT_EQ(d.app.test_agent_dialog->requirement, "open the menu");
  EXPECT_EQ(d.app.test_request_editor->text, "open the menu");
  EXPECT_EQ(d.app.test_agent_dialog->app_under_test, "make run");
  EXPECT_EQ(d.app.test_agent_dialog->selected, (TestAgentChoice{"Codex · b", 1}));

  d.send(TestAgentDialogClosed{});
  EXPECT_FALSE(d.app.test_agent_dialog);
  EXPECT_FALSE(d.app.test_request_editor);
  // Messages can still arrive after closing. They must be dropped, not bring back a dialog or an
  // editor.
  d.send(TestRequestEdited{runtime::editor_action::Edit{"late", 4, 4}});
  d.send(TestAgentInstructionsChanged{"late"});
  d.send(TestAgentChosen{"late", 1});
  EXPECT_FALSE(d.app.test_agent_dialog);
  EXPECT_FALSE(d.app.test_request_editor);
  EXPECT_FALSE(stores::testloop_hint_for(d.app.testloop_hint_store, "/w/a")) << "closing saves nothing";
}

// A desk with the dialog already filled in and ready to send. The selection has to be made before
// the dialog opens, because opening is what takes it over as the requirement. The agent's folder
// lies under the temp folder, so the report path does too.
struct SendDesk : TestLoopDesk {
  dock::PaneId source;
  dock::PaneId agent;
  SendDesk(std::optional<pane_table::LaunchTarget> target = std::nullopt) {
    source = add(SessionKind::ClaudeCode, "/w/shop", std::move(target));
    agent = add(SessionKind::Codex, (temp.path() / "agent").string());
    select(source, "the cart keeps its items");
    send(panes::TestAgentDialogOpened{source.value});
    send(TestAgentInstructionsChanged{"npm start"});
  }
};

TEST(TestAgentDialog, SendingPastesTheRequestSavesTheHintAndWaitsForTheReport) {
  SendDesk d;
  // With bracketed paste on, the typed request is wrapped in the ESC[200~ and ESC[201~ markers
  // checked below.
  d.bracketed_paste(d.agent);
  send_test_request(d.app, d.app, d.app, kMs, kNow);

  const std::string& typed = d.input_of(d.agent);
  EXPECT_TRUE(
      typed.starts_with("\x1b[200~[velbrin automated GUI test request \u2014 id: tl-1700000000000-0]\n"))
      << typed;
  EXPECT_NE(typed.find("npm start\nProject: shop\n"), std::string::npos) << typed;
  EXPECT_NE(typed.find("## Test requirement\nthe cart keeps its items\n"), std::string::npos) << typed;
  // The carriage return comes after the end marker; inside the paste it would be text and not
  // Enter.
  EXPECT_TRUE(typed.ends_with("\x1b[201~\r")) << "the request is submitted after the paste";
  EXPECT_EQ(d.input_of(d.source), "");
  // The hint belongs to the project under test, so its key is the source's folder and not the
  // agent's.
  EXPECT_EQ(stores::testloop_hint_for(d.app.testloop_hint_store, "/w/shop"), "npm start");
  EXPECT_EQ(d.app.last_test_agent, d.agent.value);
  EXPECT_EQ(d.notice(), "sent to test agent");
  EXPECT_FALSE(d.app.test_agent_dialog);
  EXPECT_FALSE(d.app.test_request_editor);
  ASSERT_EQ(d.app.pending_test_agents.size(), 1u);
  const PendingTestAgent& run = d.app.pending_test_agents.front();
  // The report is expected in the agent's own working folder, since the agent is the one that
  // writes it.
  EXPECT_EQ(run.report_path, d.temp.path() / "agent/.velbrin/reports/tl-1700000000000-0.md");
  EXPECT_EQ(run.target_session, d.source.value);
  EXPECT_EQ(run.test_agent, d.agent.value);
  EXPECT_EQ(run.title, "the cart keeps its items");
  EXPECT_EQ(run.started, kNow);
  // No poll has looked for the report yet, so there is no length to compare the next one with.
  EXPECT_EQ(run.seen_length, std::nullopt);

  // A second request in the same millisecond is told apart by the counter, and preselects the same agent.
  d.send(panes::TestAgentDialogOpened{d.source.value});
  EXPECT_EQ(d.app.test_agent_dialog->selected->session_index, d.agent.value);
  d.send(TestRequestEdited{runtime::editor_action::Edit{"again", 5, 5}});
  send_test_request(d.app, d.app, d.app, kMs, kNow);
  EXPECT_EQ(d.app.pending_test_agents.back().report_path.filename(), "tl-1700000000000-1.md");
}

TEST(TestAgentDialog, AnSshSessionKeepsItsHintUnderTheDestinationAndRemoteFolder) {
  SendDesk d(kSsh);
  send_test_request(d.app, d.app, d.app, kMs, kNow);
  EXPECT_EQ(stores::testloop_hint_for(d.app.testloop_hint_store, "dev@build:/srv/app"), "npm start");
  // The project name is the last part of the remote folder, "app", and not of the local "/w/shop".
  EXPECT_NE(d.input_of(d.agent).find("Project: app\n"), std::string::npos);
}

// A request that is incomplete is refused without a notice, while a missing or ended agent is
// reported. In each case the dialog, its editor and the hint store stay as they were, so the user
// can correct the request and send again.
TEST(TestAgentDialog, SendingKeepsTheDialogWhileTheRequestCannotGo) {
  const struct {
    const char* name;
    std::function<void(SendDesk&)> change;
    const char* notice;
  } cases[] = {
      {"blank requirement",
       [](SendDesk& d) {
         d.send(TestRequestEdited{runtime::editor_action::Edit{" \n\t", 0, 0}});
       },
       ""},
      {"no test agent chosen", [](SendDesk& d) { d.app.test_agent_dialog->selected.reset(); }, ""},
      {"test agent gone", [](SendDesk& d) { d.app.panes.remove(d.agent); },
       "test agent session not available"},
      {"test agent ended", [](SendDesk& d) { d.app.panes.find(d.agent)->exited->store(true); },
       "test agent session not available"},
  };
  for (const auto& c : cases) {
    SendDesk d;
    c.change(d);
    // Copied after the change, since some changes edit the dialog themselves; the comparison then
    // shows what sending did.
    const TestAgentDialog before = *d.app.test_agent_dialog;
    d.send(TestRequestSent{});
    EXPECT_EQ(d.app.test_agent_dialog, before) << c.name;
    EXPECT_TRUE(d.app.test_request_editor) << c.name;
    EXPECT_TRUE(d.app.pending_test_agents.empty()) << c.name;
    EXPECT_EQ(d.notice(), c.notice) << c.name;
    EXPECT_FALSE(stores::testloop_hint_for(d.app.testloop_hint_store, "/w/shop")) << c.name;
  }
}

TEST(TestAgentDialog, AClosedPaneStopsItsRunsAndLeavesTheDialog) {
  SendDesk d;
  const dock::PaneId other = d.add(SessionKind::Shell, "/w/other");
  send_test_request(d.app, d.app, d.app, kMs, kNow);
  // Sending closed the dialog, so it is opened again to have a pending run and an open dialog at
  // the same time.
  d.send(panes::TestAgentDialogOpened{d.source.value});
  ASSERT_EQ(d.app.pending_test_agents.size(), 1u);

  // The test agent closes: its run ends, and the dialog no longer offers or selects it.
  (void)app::save_session_on_close(d.app, d.agent);
  EXPECT_TRUE(d.app.pending_test_agents.empty());
  EXPECT_EQ(d.app.test_agent_dialog->targets, (std::vector<TestAgentChoice>{{"Shell · other", other.value}}));
  // The selection becomes empty and does not move on to "Shell · other", although that one is
  // still offered.
  EXPECT_EQ(d.app.test_agent_dialog->selected, std::nullopt);
  EXPECT_EQ(d.app.last_test_agent, std::nullopt);

  // The pane the dialog was opened on closes: so does the dialog.
  (void)app::save_session_on_close(d.app, d.source);
  EXPECT_FALSE(d.app.test_agent_dialog);
  EXPECT_FALSE(d.app.test_request_editor);
}

}  // namespace
}  // namespace velbrin::test_loop
