/*
 * Checks how a refresh turns what the app knows of its sessions into attention states, spinner
 * frames and dock rows, and how it clears away ended sessions and stopped frame workers. The
 * sessions get a real terminal screen fed with raw output, so titles, colours and footers are
 * parsed as in use. The attention tests call the detector directly with a fixed time. The refresh
 * tests go through the tick handler, where the redraw reason decides how much is done, and the row
 * tests build the rows straight from the app's state.
 */
#include "panes/session_refresh.h"

#include <gtest/gtest.h>

#include <functional>

#include "../idle_native_device.h"
#include "agent_state/attention_detection.h"
#include "app/session_close_record.h"
#include "native_frame/frame_worker.h"
#include "panes/session_rows.h"
#include "redraw/redraw_signal.h"
#include "runtime/dock_actions.h"
#include "session/terminal.h"
#include "share_state/state.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

using agent_state::AttentionState;
using pane_table::SessionKind;
namespace code = agent_state::attention_code;

// A fixed present, so that the ages of activity stamps and turns can be written as exact offsets
// from it.
constexpr std::int64_t kNowMs = 1'700'000'000'000;

// The cursor is first moved to row 7, column 1, so output with two line breaks ends on row 9. Text
// written from the top could be missed by code that looks for footers near the bottom.
pane_table::PaneSession agent_session(SessionKind kind, std::string_view output = {}) {
  pane_table::PaneSession session{.kind = kind,
                                  .terminal = session::new_terminal(vt::make_locked_screen(60, 10))};
  // Footers sit near the bottom, where the agents draw them.
  session::process_terminal_output(*session.terminal, std::string_view("\x1b[7;1H"));
  // A separate call on the same terminal, which carries on from the cursor position set above.
  session::process_terminal_output(*session.terminal, output);
  return session;
}

// The time defaults to 0, which is far in the past next to kNowMs. The 9 comes back as the tag of
// the resulting state and so shows that the state was taken from this status; states read from a
// screen or title carry tag 0.
agent_state::AgentLiveStatus live(std::uint16_t status_code, std::uint64_t activity_ms = 0) {
  agent_state::AgentLiveStatus status;
  status.stamp = {activity_ms, status_code, 9, 0};
  return status;
}

TEST(AgentAttention, EachSessionsStateFromWhatTheGuiKnows) {
  struct Case {
    const char* name;
    SessionKind kind;
    std::string_view output;
    // Runs before the session is in the table, so it may change the session directly and fill the
    // app's maps under the id the pane is going to have.
    std::function<void(app::App&, dock::PaneId, pane_table::PaneSession&)> set_up;
    AttentionState expected;
  };
  const auto none = [](app::App&, dock::PaneId, pane_table::PaneSession&) {};
  // Expected states list code, payload and tag. A Codex title that asks for action beats a busy
  // hint on the screen, and the busy hint is found in either letter case. An exit code is carried
  // as the payload only if it fits in 16 bits: 2 is passed on, while 70000 is above 65535 and
  // becomes the general ended state with payload 0.
  const Case cases[] = {
      {"Codex title asking for action wins over the busy hint",
       SessionKind::Codex,
       "\x1b]0;Action Required\x07\u2022 Working (3s \u2022 esc to interrupt)",
       none,
       {code::kNeedsAttention, 0, 0}},
      {"Codex title with a spinner glyph",
       SessionKind::Codex,
       "\x1b]0;\u2839 codex\x07",
       none,
       {code::kWorking, 0, 0}},
      {"Codex title without either", SessionKind::Codex, "\x1b]0;codex\x07", none, {code::kIdle, 0, 0}},
      {"Codex title without either, bell rang",
       SessionKind::Codex,
       "\x1b]0;codex\x07",
       [](app::App&, dock::PaneId, pane_table::PaneSession& s) { s.bell->store(true); },
       {code::kNeedsAttention, 0, 0}},
      {"Claude Code busy hint on screen",
       SessionKind::ClaudeCode,
       "\u2733 Thinking\u2026 (4s \u00B7 ESC to interrupt)",
       none,
       {code::kWorking, 0, 0}},
      {"Claude Code mode line only",
       SessionKind::ClaudeCode,
       "> \r\n  \u23F5\u23F5 plan mode on \u00B7 2 shells",
       none,
       {code::kReady, 0, 0}},
      {"Claude Code's own word wins over a quiet screen",
       SessionKind::ClaudeCode,
       "> hi",
       [](app::App& a, dock::PaneId p, pane_table::PaneSession&) {
         // The screen shows nothing but a prompt, so the expected state can come only from this
         // report.
         a.claude_activity[p] = agent_state::ClaudeActivity::Attention;
       },
       {code::kNeedsAttention, 0, 0}},
      {"exit code 2",
       SessionKind::OpenCode,
       "",
       [](app::App&, dock::PaneId, pane_table::PaneSession& s) { s.end_state = vt::SessionExited{2}; },
       {code::kExitedWithCode, 2, agent_state::kExitRecordTag}},
      {"exit code 0",
       SessionKind::OpenCode,
       "",
       [](app::App&, dock::PaneId, pane_table::PaneSession& s) { s.end_state = vt::SessionExited{0}; },
       {code::kExitedClean, 0, 0}},
      {"exit code past 16 bits",
       SessionKind::OpenCode,
       "",
       [](app::App&, dock::PaneId, pane_table::PaneSession& s) { s.end_state = vt::SessionExited{70000}; },
       {code::kExitedOther, 0, agent_state::kExitRecordTag}},
      {"SSH session ended",
       SessionKind::Codex,
       "",
       [](app::App&, dock::PaneId, pane_table::PaneSession& s) {
         // A lost connection has no exit code, so the payload stays 0 and the tag alone tells it
         // from an ordinary exit.
         s.end_state = vt::SessionSshDisconnected{};
       },
       {code::kExitedOther, 0, agent_state::kRemoteEndedTag}},
      {"a failure stamp from before Claude Code's latest turn gives way to its busy word",
       SessionKind::ClaudeCode,
       "> hi",
       [](app::App& a, dock::PaneId p, pane_table::PaneSession&) {
         // The failure is 60 seconds old and the turn began 1 second ago, so the failure belongs
         // to an earlier turn. The busy report decides, and the tag is 0 instead of 9.
         a.pane_status[p] = live(4, kNowMs - 60'000);
         a.claude_activity[p] = agent_state::ClaudeActivity::Busy;
         a.claude_turn_started_ms[p] = kNowMs - 1000;
       },
       {code::kWorking, 0, 0}},
      {"the turn that began before the failure stamp does not hide it",
       SessionKind::ClaudeCode,
       "> hi",
       [](app::App& a, dock::PaneId p, pane_table::PaneSession&) {
         // Here the turn began 120 seconds ago, before the failure at 60 seconds, so the failure
         // happened within it and wins over the busy report.
         a.pane_status[p] = live(4, kNowMs - 60'000);
         a.claude_activity[p] = agent_state::ClaudeActivity::Busy;
         a.claude_turn_started_ms[p] = kNowMs - 120'000;
       },
       {4, 0, 9}},
      {"after a later turn ended, the earlier failure is not shown again",
       SessionKind::ClaudeCode,
       "> hi",
       [](app::App& a, dock::PaneId p, pane_table::PaneSession&) {
         // The turn began 30 seconds ago, after the failure, and has since gone quiet. The
         // outdated failure must not come back just because nothing is busy now.
         a.pane_status[p] = live(4, kNowMs - 60'000);
         a.claude_activity[p] = agent_state::ClaudeActivity::Quiet;
         a.claude_turn_started_ms[p] = kNowMs - 30'000;
       },
       {code::kIdle, 0, 0}},
      {"live status other than working passes on",
       SessionKind::OpenCode,
       "",
       [](app::App& a, dock::PaneId p, pane_table::PaneSession&) {
         // The activity time is 0 and yet the state is passed on: age matters for the working
         // code, not for this one. The payload of 77 comes through unchanged.
         a.pane_status[p] = live(4);
         a.pane_status[p].stamp.payload = 77;
       },
       {4, 77, 9}},
      {"working status with recent activity",
       SessionKind::OpenCode,
       "",
       [](app::App& a, dock::PaneId p, pane_table::PaneSession&) {
         // 7 seconds of quiet is within the limit of 8, so the session still counts as working.
         a.pane_status[p] = live(2, kNowMs - 7000);
       },
       {code::kWorking, 0, 9}},
      {"working status quiet for over 8 s",
       SessionKind::OpenCode,
       "",
       [](app::App& a, dock::PaneId p, pane_table::PaneSession&) {
         // 9 seconds is past the limit. The state turns idle but keeps tag 9, as it still comes
         // from the polled status.
         a.pane_status[p] = live(2, kNowMs - 9000);
       },
       {code::kIdle, 0, 9}},
      {"a status without a code falls back to the status script",
       SessionKind::OpenCode,
       "",
       [](app::App& a, dock::PaneId p, pane_table::PaneSession&) {
         // A default status has no code, which leaves the word to the script's entry; its 3
         // returns as the tag of the expected state.
         a.pane_status[p] = agent_state::AgentLiveStatus{};
         a.script_status[p] = {3, 6, 0};
       },
       {code::kExitedClean, 0, 3}},
  };
  for (const Case& c : cases) {
    app::App app;
    pane_table::PaneSession session = agent_session(c.kind, c.output);
    // set_up needs the pane's id before the session is inserted. A placeholder is inserted and
    // removed to learn which id comes next, and the assertion on the real insert confirms that the
    // slot was used again.
    const dock::PaneId pane = app.panes.insert(pane_table::PaneSession{});
    app.panes.remove(pane);
    c.set_up(app, pane, session);
    ASSERT_EQ(app.panes.insert(std::move(session)), pane);
    // The map starts out empty, so a first state always counts as a change, even an idle one.
    EXPECT_TRUE(agent_state::detect_agent_attention(app, app, kNowMs)) << c.name;
    ASSERT_TRUE(app.attention_states.contains(pane)) << c.name;
    EXPECT_EQ(app.attention_states.at(pane), c.expected) << c.name;
  }
}

TEST(AgentAttention, ShellsAreLeftOutAndOnlyChangesThatShowCount) {
  app::App app;
  // The busy hint is on the screen, but a shell is not an agent: it gets no entry in the map,
  // which therefore ends up with one.
  app.panes.insert(agent_session(SessionKind::Shell, "esc to interrupt"));
  const dock::PaneId agent = app.panes.insert(agent_session(SessionKind::OpenCode));
  app.pane_status[agent] = live(3);
  EXPECT_TRUE(agent_state::detect_agent_attention(app, app, kNowMs));
  EXPECT_EQ(app.attention_states.size(), 1u);
  EXPECT_FALSE(agent_state::any_session_working(app));

  // The result tells whether anything visible changed, not whether the stored value did. The next
  // two checks hold these two apart.
  app.pane_status[agent].stamp.payload = 5;
  EXPECT_FALSE(agent_state::detect_agent_attention(app, app, kNowMs))
      << "an idle session's payload is not shown";
  EXPECT_EQ(app.attention_states.at(agent).payload, 5) << "the map is still replaced";

  // For an ended session the payload is the exit code, which is visible, so going from 1 to 2
  // counts although the status code stays the same.
  app.pane_status[agent] = live(1);
  app.pane_status[agent].stamp.payload = 1;
  EXPECT_TRUE(agent_state::detect_agent_attention(app, app, kNowMs));
  app.pane_status[agent].stamp.payload = 2;
  EXPECT_TRUE(agent_state::detect_agent_attention(app, app, kNowMs)) << "another exit code";
  app.pane_status[agent].stamp.code = 7;
  EXPECT_FALSE(agent_state::detect_agent_attention(app, app, kNowMs))
      << "codes 1 and 7 with the same code and tag";
  app.pane_status[agent].stamp.code = 2;
  // live(1) left the activity time at 0. Without a recent time, code 2 would count as long quiet
  // and read as idle.
  app.pane_status[agent].stamp.value = static_cast<std::uint64_t>(kNowMs);
  EXPECT_TRUE(agent_state::detect_agent_attention(app, app, kNowMs));
  EXPECT_TRUE(agent_state::any_session_working(app));
}

// What has to match depends on the code: an idle state needs only its code, whereas ended states
// are compared in more detail.
TEST(AttentionEquality, EndedStatesCompareTagAndCode) {
  struct Case {
    AttentionState a, b;
    bool same;
  };
  // Each state lists code, payload and tag. Code 3 ignores the other two figures. Code 0 compares
  // the tag but not the payload, so payloads 0 and 9 are equal while tags 4 and 2 differ. Codes 1
  // and 7 stand for the same state as long as payload and tag agree, but neither equals code 0.
  const Case cases[] = {
      {{3, 1, 0}, {3, 2, 5}, true},  {{2, 0, 0}, {3, 0, 0}, false}, {{0, 0, 4}, {0, 9, 4}, true},
      {{0, 0, 4}, {0, 0, 2}, false}, {{0, 0, 4}, {1, 0, 4}, false}, {{1, 3, 4}, {7, 3, 4}, true},
      {{1, 3, 4}, {1, 4, 4}, false}, {{7, 3, 4}, {0, 3, 4}, false},
  };
  for (const Case& c : cases) {
    // Checked both ways round, because a rule that looked at the code of one side only could give
    // different answers.
    EXPECT_EQ(agent_state::same_attention(c.a, c.b), c.same) << c.a.code << "/" << c.b.code;
    EXPECT_EQ(agent_state::same_attention(c.b, c.a), c.same) << c.b.code << "/" << c.a.code;
  }
}

// A main window holding the given panes as tabs of its one group.
runtime::WindowState& open_window(app::App& app, std::initializer_list<dock::PaneId> panes) {
  const runtime::WindowId id{1};
  app.main_window = id;
  runtime::WindowState& window = app.window_states[id];
  app.last_focused_window = id;
  // The docking call is given no window, so the window has to be entered in the app as the main
  // and last focused one before this loop.
  for (const dock::PaneId pane : panes) runtime::dock_as_new_tab(app, pane);
  return window;
}

TEST(SessionRefresh, OnlyTheStateReasonReapsAndRebuilds) {
  app::App app;
  pane_table::PaneSession ended = agent_session(SessionKind::Shell);
  // The flag is all that marks this session as ended.
  ended.exited->store(true);
  const dock::PaneId pane = app.panes.insert(std::move(ended));
  open_window(app, {pane});

  // The content reason comes first. After a state tick the pane would be gone, and this check
  // could prove nothing.
  handle_session_refresh_tick(SessionSlices{app}, app::session_closer(app), redraw::REDRAW_CONTENT,
                              native_surface::no_overlay_opener());
  EXPECT_NE(app.panes.find(pane), nullptr) << "output alone reaps nothing";
  handle_session_refresh_tick(SessionSlices{app}, app::session_closer(app), redraw::REDRAW_STATE,
                              native_surface::no_overlay_opener());
  EXPECT_EQ(app.panes.find(pane), nullptr);
}

// The spinner moves on a content tick only if a session is working and some window can be seen.
TEST(SessionRefresh, TheSpinnerTurnsOnlyWhileAWindowIsSeen) {
  app::App app;
  const dock::PaneId pane = app.panes.insert(agent_session(SessionKind::Codex, "\x1b]0;\u2839 codex\x07"));
  runtime::WindowState& window = open_window(app, {pane});
  // A state tick has to come first, since it is what finds the working session from its title.
  handle_session_refresh_tick(SessionSlices{app}, app::session_closer(app), redraw::REDRAW_STATE,
                              native_surface::no_overlay_opener());
  ASSERT_TRUE(agent_state::any_session_working(app));
  handle_session_refresh_tick(SessionSlices{app}, app::session_closer(app), redraw::REDRAW_CONTENT,
                              native_surface::no_overlay_opener());
  EXPECT_EQ(app.spinner_frame, 1u);
  // The app has just this one window, so minimising it leaves nothing on which the spinner could
  // be seen.
  window.minimized = true;
  handle_session_refresh_tick(SessionSlices{app}, app::session_closer(app), redraw::REDRAW_CONTENT,
                              native_surface::no_overlay_opener());
  EXPECT_EQ(app.spinner_frame, 1u) << "every window minimised";
}

TEST(SessionRefresh, RowsFollowAttentionAndJoinedMetadataOnlyWhileTheDockIsShown) {
  app::App app;
  const dock::PaneId pane = app.panes.insert(agent_session(SessionKind::Codex, "\x1b]0;\u2839 codex\x07"));
  runtime::WindowState& window = open_window(app, {pane});
  // Another view hides the agent dock. The tick then builds no rows and leaves the dirty flag set,
  // so the request is not lost.
  window.side_panel_view = runtime::SidePanelView::Projects;
  app.session_views_dirty->store(true);
  handle_session_refresh_tick(SessionSlices{app}, app::session_closer(app), redraw::REDRAW_STATE,
                              native_surface::no_overlay_opener());
  EXPECT_TRUE(app.session_rows.empty()) << "the dock is not shown";
  EXPECT_TRUE(app.session_views_dirty->load()) << "the request waits for the dock";

  window.side_panel_view = runtime::SidePanelView::AgentDock;
  // No pane has id 9. Rebuilding the rows also drops expanded entries whose pane is gone.
  app.expanded_session_rows = {pane, dock::PaneId{9}};
  handle_session_refresh_tick(SessionSlices{app}, app::session_closer(app), redraw::REDRAW_STATE,
                              native_surface::no_overlay_opener());
  EXPECT_FALSE(app.session_views_dirty->load());
  ASSERT_EQ(app.session_rows.size(), 1u);
  EXPECT_EQ(app.session_rows[0].attention.code, code::kWorking);
  EXPECT_EQ(app.expanded_session_rows, std::unordered_set<dock::PaneId>{pane})
      << "a gone pane's row is forgotten";

  // A change of attention alone rebuilds the rows while the dock shows.
  app.panes.find(pane)->bell->store(false);
  // The new title has no spinner glyph and the bell is clear, which reads as idle; with the bell
  // set the same title would ask for attention. The dirty flag was cleared by the tick before, so
  // the rows can only be rebuilt because the state changed.
  session::process_terminal_output(*app.panes.find(pane)->terminal, std::string_view("\x1b]0;codex\x07"));
  handle_session_refresh_tick(SessionSlices{app}, app::session_closer(app), redraw::REDRAW_STATE,
                              native_surface::no_overlay_opener());
  EXPECT_EQ(app.session_rows[0].attention.code, code::kIdle);
}

// Giving up a surface needs both the state reason and a stopped worker, so each of the other two
// cases takes away one of them.
TEST(SessionRefresh, AnActiveSurfaceWhoseFrameWorkerStoppedIsGivenUpOnTheStateReason) {
  struct Case {
    const char* name;
    std::uint32_t reasons;
    bool worker_stopped;
    bool given_up;
  };
  for (const Case& c : {Case{"state reason, worker stopped", redraw::REDRAW_STATE, true, true},
                        Case{"output only", redraw::REDRAW_CONTENT, true, false},
                        Case{"worker still running", redraw::REDRAW_STATE, false, false}}) {
    app::App app;
    runtime::WindowState& window = open_window(app, {});
    const runtime::WindowId id = *app.main_window;
    const auto surface = native_surface::running_surface();
    window.native_surface = surface;
    // The callbacks do nothing, as the test looks only at whether the worker is running.
    window.frame_worker = native_frame::start_native_frame_worker(
        id.value, surface, [] {}, [] {});
    if (c.worker_stopped) native_frame::stop_native_frame_worker(*window.frame_worker->shared);
    // The lifecycle names the window and the figure 3, and both have to reappear unchanged in the
    // stopping state.
    app.native_lifecycle = native_surface::LifecycleActive{id, 3};

    const runtime::Task task = handle_session_refresh_tick(SessionSlices{app}, app::session_closer(app),
                                                           c.reasons, native_surface::no_overlay_opener());
    // Without both conditions the tick must leave the lifecycle alone and return no work.
    if (!c.given_up) {
      EXPECT_EQ(app.native_lifecycle,
                (native_surface::NativeSurfaceLifecycle{native_surface::LifecycleActive{id, 3}}))
          << c.name;
      EXPECT_TRUE(task.empty()) << c.name;
      continue;
    }
    // The stopping state now holds the surface that the window gave up, so it stays alive for the
    // stop job returned in the task.
    EXPECT_EQ(app.native_lifecycle,
              (native_surface::NativeSurfaceLifecycle{native_surface::LifecycleStopping{id, 3, surface}}))
        << c.name;
    EXPECT_EQ(window.native_surface, nullptr) << c.name;
    EXPECT_EQ(task.items.size(), 1u) << "the stop job, " << c.name;
  }
}

TEST(SessionRows, WhatEachRowCarries) {
  app::App app;
  // A row finds its provider in two steps: the session's profile id "work" leads to the profile,
  // and its provider id "acme" to the entry added below. The profile names no model, so the
  // provider's default "m-1" is shown.
  app.launch_profiles.profiles.push_back(
      {.id = "work",
       .name = "Work",
       .agent = {.kind = launch_profiles::ProfileAgentKind::ClaudeCode, .provider = "acme"}});
  app.providers.providers.push_back({.id = "acme", .name = "Acme", .default_model = "m-1"});
  // The busy hint is there to show that a shell's screen is not read: its row stays idle and has
  // no screen status.
  pane_table::PaneSession shell = agent_session(SessionKind::Shell, "esc to interrupt");
  shell.cwd = "/home/u/shop";
  const dock::PaneId shell_pane = app.panes.insert(std::move(shell));
  pane_table::PaneSession claude = agent_session(
      SessionKind::ClaudeCode, "\r\n  \x1b[33m  \u23F5\u23F5 plan mode on \u00B7 1 shell\x1b[0m");
  claude.profile_id = "work";
  claude.share_starting = true;
  const dock::PaneId claude_pane = app.panes.insert(std::move(claude));
  // The activity time of 1000 ms becomes the row's update time.
  app.pane_status[claude_pane] = live(3, 1000);
  // Filled in to show that it is not used: a local Claude Code session must not take its id from
  // here.
  app.pane_live_session_id[claude_pane] = "c-1";

  const std::vector<agent_state::SessionRow> rows = build_session_rows(app, app, app);
  ASSERT_EQ(rows.size(), 2u);
  const agent_state::SessionRow& plain = rows[0];
  EXPECT_EQ(plain.pane, shell_pane);
  EXPECT_EQ(plain.attention, (AttentionState{code::kIdle, 0, 0}));
  EXPECT_FALSE(plain.screen_status) << "shells have no screen status";
  EXPECT_FALSE(plain.provider) << "launched without a profile";
  EXPECT_EQ(plain.working_directory, "/home/u/shop");
  EXPECT_EQ(plain.host_label, "localhost");
  EXPECT_EQ(plain.share, agent_state::ShareIndicator::None);
  // Without any activity time, the update time falls back to when the session was created.
  EXPECT_EQ(plain.updated_at, plain.created_at);
  EXPECT_GT(plain.created_at, *unix_ms_to_file_time(0));

  const agent_state::SessionRow& agent = rows[1];
  EXPECT_EQ(agent.provider, (agent_state::RowProvider{"acme", "Acme", "m-1"})) << "no balance read yet";
  EXPECT_EQ(agent.share, agent_state::ShareIndicator::Starting) << "a share being started";
  EXPECT_EQ(agent.updated_at, *unix_ms_to_file_time(1000));
  EXPECT_EQ(agent.agent_session_id, std::nullopt) << "a status script's id names only SSH sessions";
  EXPECT_EQ(agent.live_status, app.pane_status[claude_pane]);
  ASSERT_TRUE(agent.screen_status);
  EXPECT_NE(agent.screen_status->text.find("1 shell"), std::string::npos);
  ASSERT_TRUE(agent.screen_status->colour) << "the footer starts in a coloured cell";
  // The footer was written after the sequence ESC[33m, which selects colour 3 of the palette.
  EXPECT_EQ(*agent.screen_status->colour, vt::Color::indexed(3));

  const providers::ProviderBalance balance{.total = 50.0, .remaining = 12.5, .unit = "USD", .fetched_at = {}};
  // The matching entry is placed second, so a lookup that took the first row instead of comparing
  // ids would fail.
  app.provider_rows = {{.entry = {.id = "other"}, .balance = providers::ProviderBalance{}},
                       {.entry = {.id = "acme"}, .balance = balance}};
  // Rows are a snapshot, so the ones built above do not pick up the balance and have to be built
  // again.
  const std::vector<agent_state::SessionRow> with_balance = build_session_rows(app, app, app);
  ASSERT_TRUE(with_balance[1].provider);
  EXPECT_EQ(with_balance[1].provider->balance, balance) << "the provider's own latest balance";
  EXPECT_EQ(with_balance[1].provider->model, "m-1");
}

TEST(SessionRows, TheStatusLineEachAgentDrawsOnItsScreen) {
  struct Case {
    const char* name;
    SessionKind kind;
    std::string_view output;
    std::optional<std::string> text;
    std::optional<vt::Color> colour;
  };
  // The text stops before the interrupt hint and loses the closing bracket with it: "Working (12s
  // · esc to interrupt)" gives "Working (12s". If nothing stands before the hint, there is no
  // status at all. Leading spaces are dropped, and the colour is that of the first character, so
  // 35 gives palette colour 5 even though it is reset after the word.
  const Case cases[] = {
      {"Codex busy line above its prompt", SessionKind::Codex,
       "\x1b[35mWorking\x1b[0m (12s \u00B7 esc to interrupt)\r\n\r\n\u203A ", "Working (12s",
       vt::Color::indexed(5)},
      {"Codex without a busy line", SessionKind::Codex, "\u203A write tests", std::nullopt, std::nullopt},
      {"Codex: only the hint in parentheses", SessionKind::Codex, "(esc to interrupt)", std::nullopt,
       std::nullopt},
      {"Claude Code spinner line", SessionKind::ClaudeCode,
       "\x1b[31m\u2733\x1b[0m Working\u2026 (12s \u00B7 esc to interrupt)", "\u2733 Working\u2026 (12s",
       vt::Color::indexed(1)},
      {"Claude Code retry line", SessionKind::ClaudeCode, "  Retrying in 4 seconds\u2026 (attempt 3/10)",
       "Retrying in 4 seconds\u2026 (attempt 3/10)", vt::Color{}},
      {"Claude Code without a busy line falls back to its footer", SessionKind::ClaudeCode,
       "\r\n  \u23F5\u23F5 plan mode on \u00B7 1 shell", "Waiting for 1 shell", vt::Color{}},
      {"OpenCode's screen is not read", SessionKind::OpenCode, "Working (12s \u00B7 esc to interrupt)",
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::App app;
    app.panes.insert(agent_session(c.kind, c.output));
    const std::vector<agent_state::SessionRow> rows = build_session_rows(app, app, app);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].screen_status.has_value(), c.text.has_value());
    // Without an expected text there is no status to look into, and the checks below would
    // dereference an empty optional.
    if (!c.text) continue;
    EXPECT_EQ(rows[0].screen_status->text, *c.text);
    EXPECT_EQ(rows[0].screen_status->colour, c.colour);
  }
}

TEST(SessionRows, AJoinedSessionShowsWhatItsHostPublishesNeverItsOwnStatus) {
  app::App app;
  pane_table::PaneSession joined = agent_session(SessionKind::Codex);
  // A local folder that differs from the host's, to show that the row uses the published
  // "/srv/shop".
  joined.cwd = "/home/me/copy";
  // Everything a row of a joined session shows is taken from this record. Fields the host leaves
  // out, such as the weekly quota here, stay empty in the row.
  joined.relay = share_state::make_relay_state(
      {.label = "shop",
       .host = "build-box",
       .folder = "/srv/shop",
       .location_kind = relay::SessionLocationKind::Ssh,
       .git =
           relay::SessionGitFacts{.branch = "main", .changed = 2, .ahead = 1, .worktree = {{"wt", "repo"}}},
       .tokens = relay::SessionTokens{.used_tokens = 1200, .limit_tokens = 200'000},
       .quota = relay::SessionQuota{.five_hour_pct = 40.0f,
                                    .week_pct = std::nullopt,
                                    .five_hour_resets_at = 1'700'000'000,
                                    .week_resets_at = std::nullopt},
       .detail = "Running tests",
       .agent_session_id = "rollout-7"},
      {});
  const dock::PaneId pane = app.panes.insert(std::move(joined));
  app.pane_status[pane].model = "own-model";  // what a poll of this machine left must not show

  const std::vector<agent_state::SessionRow> rows = build_session_rows(app, app, app);
  ASSERT_EQ(rows.size(), 1u);
  const agent_state::SessionRow& row = rows[0];
  EXPECT_EQ(row.working_directory, "/srv/shop");
  EXPECT_EQ(row.host_label, "build-box");
  EXPECT_EQ(row.location_kind, agent_state::kSshLocation);
  // The leading true marks the figures as present; the two numbers are the used and limit tokens.
  EXPECT_EQ(row.live_status.tokens, (agent_state::TokenFigures{true, 1200, 200'000}));
  // The host publishes the reset time in seconds and the row keeps milliseconds, so 1'700'000'000
  // becomes 1'700'000'000'000. The missing weekly share reads as 0 with no reset time.
  EXPECT_EQ(row.live_status.usage, (agent_state::UsageWindows{40.0, 1'700'000'000'000, 0, std::nullopt}));
  ASSERT_TRUE(row.live_status.git);
  EXPECT_EQ(row.live_status.git->branch, "main");
  EXPECT_EQ(row.live_status.git->changes, 2u);
  EXPECT_EQ(row.live_status.git->worktree_repo, "repo");
  // The host published no model, and the one left in this machine's own status must not fill the
  // gap.
  EXPECT_EQ(row.live_status.model, std::nullopt);
  ASSERT_TRUE(row.live_status.activity);
  EXPECT_EQ(row.live_status.activity->summary, "Running tests");
  EXPECT_EQ(row.agent_session_id, "rollout-7") << "the host's agent session, not one of this machine";

  // Storing replaces the whole record. Tokens, quota, git facts and detail are absent from the new
  // one, so the row must drop them and not keep the last known values.
  share_state::store_relay_session_metadata(
      app.panes.find(pane)->relay,
      {.host = "build-box", .folder = "/srv/shop", .location_kind = relay::SessionLocationKind::Other});
  // Copied out of the result, because the vector is a temporary that is gone at the end of this
  // statement.
  const agent_state::SessionRow bare = build_session_rows(app, app, app)[0];
  EXPECT_EQ(bare.location_kind, agent_state::kOtherLocation);
  EXPECT_EQ(bare.live_status, agent_state::AgentLiveStatus{}) << "a host that publishes no status shows none";
}

TEST(SessionRows, OnlyAChangeOfTheHostsMetadataAsksForTheRowsAgainAndForARedraw) {
  // Declared before the relay state, whose callback holds a reference to it, and so destroyed
  // after it.
  int redraws = 0;
  std::atomic<bool> views_changed{false};
  const share_state::JoinedSessionMetadata published{.label = "shop", .host = "build-box"};
  const share_state::SharedRelayState relay = share_state::make_relay_state(published, [&] { ++redraws; });

  // Storing an equal record must neither set the flag nor call back; otherwise each repeated
  // message from the host would cause a rebuild and a redraw.
  share_state::store_relay_session_metadata(relay, published, &views_changed);
  EXPECT_FALSE(views_changed.load());
  EXPECT_EQ(redraws, 0);

  // Differs from the published record in its tokens only, which is enough to count as a change.
  share_state::JoinedSessionMetadata busier = published;
  busier.tokens = relay::SessionTokens{.used_tokens = 10, .limit_tokens = 100};
  share_state::store_relay_session_metadata(relay, busier, &views_changed);
  EXPECT_TRUE(views_changed.load());
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(share_state::relay_state_snapshot(relay).metadata, busier);
}

TEST(SessionRows, AgentSessionIdsBySessionKindAndPlace) {
  app::App app;
  // No session is inserted: the id is worked out from the arguments and the polled map alone.
  const dock::PaneId pane{0};
  app.pane_live_session_id[pane] = "polled";
  agent_state::AgentLiveStatus with_id;
  with_id.identity = agent_state::SessionIdentity{.session_id = "live"};
  // The bool says whether the session runs over SSH. For a local Codex or OpenCode session the id
  // in the live status wins over the polled one, which serves as the fallback.
  EXPECT_EQ(session_agent_id_for_row(app, pane, false, SessionKind::Codex, with_id), "live");
  EXPECT_EQ(session_agent_id_for_row(app, pane, false, SessionKind::OpenCode, {}), "polled");
  // A local Claude Code session gets no id from either source, although both are filled in here;
  // over SSH the polled id is used.
  EXPECT_EQ(session_agent_id_for_row(app, pane, false, SessionKind::ClaudeCode, with_id), std::nullopt);
  EXPECT_EQ(session_agent_id_for_row(app, pane, true, SessionKind::ClaudeCode, {}), "polled");
  // Over SSH even a shell can have an id, as an agent may be running inside it; a local shell has
  // none.
  EXPECT_EQ(session_agent_id_for_row(app, pane, true, SessionKind::Shell, {}), "polled");
  EXPECT_EQ(session_agent_id_for_row(app, pane, false, SessionKind::Shell, with_id), std::nullopt);
  // File time counts steps of 100 nanoseconds, 10'000 to the millisecond. This input is about
  // 9.2e15 ms and would need about 9.2e19 steps, more than 64 bits can hold, so the result is
  // empty instead of a wrapped number.
  EXPECT_EQ(unix_ms_to_file_time(std::numeric_limits<std::int64_t>::max() / 1000), std::nullopt);
}

}  // namespace
}  // namespace velbrin::panes
