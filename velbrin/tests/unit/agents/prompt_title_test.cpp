#include "agent_state/prompt_title.h"

#include <gtest/gtest.h>

#include "agents/status/poll_results.h"
#include "agents/status/session_activity_of.h"
#include "agents/status/status_merge.h"
#include "app/app_state.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"

namespace velbrin::agents {
namespace {

constexpr std::int64_t kSecond = 10'000'000;
constexpr std::int64_t kTyped = 133'000'000'000'000'000;  // some time in 2022

// A line typed with Enter at kTyped, nothing reported yet.
agent_state::PromptTitleState typed(std::string line) {
  return agent_state::PromptTitleState{
      .pending = std::move(line), .pending_stamp = kTyped, .pending_set = true};
}

TEST(PromptTitle, ATypedLineTheAgentNeverReportsSettlesAfterThirtySeconds) {
  agent_state::PromptTitleState state = typed("fix the build");
  agent_state::PolledPrompt silent;
  agent_state::update_prompt_title(&state, silent, kTyped + 29 * kSecond);
  EXPECT_FALSE(state.shown);
  agent_state::update_prompt_title(&state, silent, kTyped - kSecond);
  EXPECT_FALSE(state.shown) << "a stamp in the future is not yet";
  agent_state::update_prompt_title(&state, silent, kTyped + 30 * kSecond);
  EXPECT_EQ(state.shown, "fix the build");
  EXPECT_FALSE(state.pending_set);
  agent_state::update_prompt_title(nullptr, silent, kTyped);  // no state: nothing happens
}

TEST(PromptTitle, AReportedPromptSettlesWhenConfirmedWithAGrowingSequence) {
  agent_state::PromptTitleState state = typed("x");
  agent_state::PolledPrompt report{
      .text = "fix the build", .sequence = 4, .stamp = kTyped + 9999};  // same millisecond
  agent_state::update_prompt_title(&state, report, kTyped);
  EXPECT_EQ(state.candidate, "fix the build");
  EXPECT_FALSE(state.shown);
  agent_state::update_prompt_title(&state, report, kTyped);
  EXPECT_FALSE(state.shown) << "the same sequence again";
  report.sequence = 5;
  agent_state::update_prompt_title(&state, report, kTyped);
  EXPECT_EQ(state.shown, "fix the build");
  EXPECT_FALSE(state.pending);

  agent_state::PolledPrompt later{.text = "something else", .sequence = 9, .settled = true};
  agent_state::update_prompt_title(&state, later, kTyped);
  EXPECT_EQ(state.shown, "fix the build") << "a shown title stays until a new line is typed";
}

TEST(PromptTitle, ASettledStatusSettlesAtOnceAndAStaleOneLosesItsPrompt) {
  agent_state::PromptTitleState state = typed("x");
  agent_state::PolledPrompt stale{
      .text = "old prompt", .sequence = 1, .stamp = kTyped - kSecond, .settled = true};
  const agent_state::PromptTitleState before = state;
  agent_state::update_prompt_title(&state, stale, kTyped);
  EXPECT_EQ(state, before);
  EXPECT_FALSE(stale.text);
  EXPECT_FALSE(stale.settled);

  agent_state::PolledPrompt settled{.text = "new prompt", .sequence = 1, .settled = true};
  agent_state::update_prompt_title(&state, settled, kTyped);
  EXPECT_EQ(state.shown, "new prompt");
}

TEST(PromptTitle, DisplayTitleOrder) {
  const std::unordered_map<dock::PaneId, std::string> recorded{{dock::PaneId{1}, "named"}};
  EXPECT_EQ(agent_state::session_display_title("explicit", recorded, "prompt", dock::PaneId{1}), "explicit");
  EXPECT_EQ(agent_state::session_display_title(std::nullopt, recorded, "prompt", dock::PaneId{1}), "named");
  EXPECT_EQ(agent_state::session_display_title(std::nullopt, recorded, "prompt", dock::PaneId{2}), "prompt");
  EXPECT_EQ(agent_state::session_display_title(std::nullopt, recorded, std::nullopt, dock::PaneId{2}),
            std::nullopt);
}

project_view::OpenCodeSessionStatus opencode(std::string session, std::optional<std::uint64_t> used) {
  return project_view::OpenCodeSessionStatus{
      .used_tokens = used, .limit_tokens = 1000, .session_id = std::move(session)};
}

TEST(StatusMerge, AnOpenCodePaneWhoseSessionChangesLosesThePreviousFacts) {
  std::unordered_map<dock::PaneId, std::string> bound;
  PaneStatusMap statuses;
  const dock::PaneId pane{3};
  project_view::OpenCodeSessionStatus first = opencode("s1", 10);
  first.model = "m";
  first.activity = project_view::SessionActivity{.summary = "reading"};
  EXPECT_TRUE(merge_opencode_status(bound, statuses, pane, first, session_activity_of(*first.activity)));
  EXPECT_EQ(bound.at(pane), "s1");
  EXPECT_FALSE(merge_opencode_status(bound, statuses, pane, first, session_activity_of(*first.activity)))
      << "nothing new";

  EXPECT_FALSE(merge_opencode_status(bound, statuses, pane, opencode("s1", std::nullopt), std::nullopt))
      << "the same session keeps what the poll lacks";
  EXPECT_EQ(statuses.at(pane).model, "m");
  EXPECT_EQ(statuses.at(pane).tokens.used, 10u);

  EXPECT_TRUE(merge_opencode_status(bound, statuses, pane, opencode("s2", std::nullopt), std::nullopt));
  EXPECT_EQ(bound.at(pane), "s2");
  EXPECT_FALSE(statuses.at(pane).model);
  EXPECT_FALSE(statuses.at(pane).activity);
  EXPECT_FALSE(statuses.at(pane).tokens.present);
}

TEST(StatusResults, OnlyLiveOpenCodePanesTakeOpenCodeStatusesAndAttentionFollows) {
  app::App app;
  const dock::PaneId shell = app.panes.insert(
      pane_table::PaneSession{.terminal = session::new_terminal(vt::make_locked_screen(20, 4))});
  const dock::PaneId agent = app.panes.insert(
      pane_table::PaneSession{.kind = pane_table::SessionKind::OpenCode,
                              .terminal = session::new_terminal(vt::make_locked_screen(20, 4))});
  apply_opencode_statuses(
      app, app, app, app,
      {{shell.value, opencode("s", 1)}, {agent.value, opencode("", 1)}, {9, opencode("s", 1)}}, 1);
  EXPECT_TRUE(app.pane_status.empty()) << "a shell, an empty status and a free slot";

  project_view::OpenCodeSessionStatus found = opencode("s", 1);
  found.activity = project_view::SessionActivity{.summary = "reading"};
  apply_opencode_statuses(app, app, app, app, {{agent.value, found}}, 2);
  EXPECT_EQ(app.opencode_session_ids.at(agent), "s");
  ASSERT_TRUE(app.pane_status.at(agent).activity) << "the polled activity reaches the pane's status";
  EXPECT_EQ(app.pane_status.at(agent).activity->summary, "reading");
  EXPECT_TRUE(app.attention_states.contains(agent)) << "the attention pass ran";
}

TEST(StatusResults, ClaudeCodeStateWordsSetAndClearThePanesActivity) {
  app::App app;
  const dock::PaneId pane = app.panes.insert(
      pane_table::PaneSession{.kind = pane_table::SessionKind::ClaudeCode,
                              .terminal = session::new_terminal(vt::make_locked_screen(20, 4))});
  apply_claude_session_signals(app, app, app, app,
                               {{.pane = pane.value, .state = 1}, {.pane = 8, .state = 0}});
  EXPECT_EQ(app.claude_activity.at(pane), agent_state::ClaudeActivity::Attention);
  EXPECT_FALSE(app.claude_activity.contains(dock::PaneId{8})) << "no such pane";
  EXPECT_EQ(app.attention_states.at(pane).code, agent_state::attention_code::kNeedsAttention);

  apply_claude_session_signals(app, app, app, app, {{.pane = pane.value, .state = 255}});
  EXPECT_FALSE(app.claude_activity.contains(pane)) << "an unknown state word clears it";
  EXPECT_EQ(app.attention_states.at(pane).code, agent_state::attention_code::kIdle);
}

TEST(StatusResults, AClaudeCodeSessionTitleIsReportedBySessionIdentity) {
  using Identity = agent_state::TrackedSessionIdentity;
  struct Case {
    const char* name;
    std::optional<Identity> tracked;
    std::optional<std::string> session_id;
    std::optional<std::string> title;
    IdentityMerge expected;
  };
  const Case cases[] = {
      {"no id, nothing tracked", std::nullopt, std::nullopt, "x", {std::nullopt, std::nullopt}},
      {"no id keeps the tracked identity",
       Identity{"s1", "plan"},
       std::nullopt,
       "x",
       {std::nullopt, Identity{"s1", "plan"}}},
      {"first sight with a title reports it",
       std::nullopt,
       "s1",
       "plan",
       {"plan", Identity{"s1", std::nullopt}}},
      {"first sight without a title",
       std::nullopt,
       "s1",
       std::nullopt,
       {std::nullopt, Identity{"s1", std::nullopt}}},
      {"same session, no title keeps the confirmed one",
       Identity{"s1", "plan"},
       "s1",
       std::nullopt,
       {std::nullopt, Identity{"s1", "plan"}}},
      {"unchanged title", Identity{"s1", "plan"}, "s1", "plan", {std::nullopt, Identity{"s1", "plan"}}},
      {"renamed", Identity{"s1", "plan"}, "s1", "build", {"build", Identity{"s1", std::nullopt}}},
      {"stays reported",
       Identity{"s1", std::nullopt},
       "s1",
       "build",
       {"build", Identity{"s1", std::nullopt}}},
      {"new session takes its title silently",
       Identity{"s1", std::nullopt},
       "s2",
       "x",
       {std::nullopt, Identity{"s2", "x"}}},
      {"new session without a title",
       Identity{"s1", "plan"},
       "s2",
       std::nullopt,
       {std::nullopt, Identity{"s2", std::nullopt}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(merge_session_identity(c.tracked, c.session_id, c.title), c.expected) << c.name;

  app::App app;
  const dock::PaneId pane = app.panes.insert(
      pane_table::PaneSession{.kind = pane_table::SessionKind::ClaudeCode,
                              .terminal = session::new_terminal(vt::make_locked_screen(20, 4))});
  app.window_states[runtime::WindowId{1}].side_panel_view = runtime::SidePanelView::AgentDock;
  apply_claude_session_signals(app, app, app, app,
                               {{.session_id = "s1", .pane = pane.value, .state = 2, .name = "plan"}});
  EXPECT_EQ(app.claude_session_names.at(pane), "plan") << "a session named before it was first seen";
  apply_claude_session_signals(app, app, app, app,
                               {{.session_id = "s2", .pane = pane.value, .state = 2, .name = "other"}});
  EXPECT_FALSE(app.claude_session_names.contains(pane)) << "a new session takes its title silently";
  apply_claude_session_signals(app, app, app, app,
                               {{.session_id = "s2", .pane = pane.value, .state = 2, .name = "build"}});
  EXPECT_EQ(app.claude_session_names.at(pane), "build");
  ASSERT_EQ(app.session_rows.size(), 1u);
  EXPECT_EQ(app.session_rows[0].claude_session_name, "build") << "the row carries it";
}

}  // namespace
}  // namespace velbrin::agents
