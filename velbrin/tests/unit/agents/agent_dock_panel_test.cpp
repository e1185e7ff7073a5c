// The Agent Dock panel and its session cards as element trees.

#include "agents/dock_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "../../support/button_messages.h"
#include "../../support/drawn_look.h"
#include "../../support/message_printer.h"
#include "agents/session_card.h"
#include "app/message_families.h"
#include "app/window_bookkeeping.h"
#include "app/window_view.h"
#include "element/probe.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"
#include "widget_style/button_styles.h"
#include "workspace/side_panel.h"
#include "workspace/side_panel_strip.h"

namespace velbrin::agents {
namespace {

using element::Probe;
using pane_table::SessionKind;
using runtime::AppMessage;
using Messages = std::vector<AppMessage>;

// Every rendered label that depends on time is measured against this fixed instant, in Unix
// milliseconds. Dock::show passes it to the panel and the direct calls pass it on, so the expected
// texts do not depend on when the tests run.
constexpr std::int64_t kNowMs = 1'750'000'000'000;
// Offset between the two epochs in use: a FILETIME counts 100-nanosecond ticks from 1601, while
// kNowMs counts from 1970.
constexpr std::int64_t kFileTimeAtUnixEpoch = 116'444'736'000'000'000;

// Session start and stop stamps are FILETIME ticks, so the Unix milliseconds are multiplied by
// 10'000 before the epoch offset is added. For 59 seconds that is 1'749'999'941'000 ms, which
// becomes 133'944'735'410'000'000 ticks. A negative argument gives a moment after kNowMs, which
// the stop test uses with -30.
std::int64_t started_seconds_ago(std::int64_t seconds) {
  return (kNowMs - seconds * 1000) * 10'000 + kFileTimeAtUnixEpoch;
}

// Baseline row that the tests then alter field by field. It starts 59 seconds before kNowMs, so a
// card drawn from an unaltered row reads "59s", and the last part of the folder is what the card
// shows as its title.
agent_state::SessionRow agent_row(std::uint64_t pane, SessionKind kind, std::string folder = "/work/app") {
  agent_state::SessionRow row{.pane = dock::PaneId{pane}, .kind = kind};
  row.working_directory = std::move(folder);
  row.created_at = started_seconds_ago(59);
  row.host_label = "localhost";
  return row;
}

// An App with one open main window, number 1, and the means to render its panel again after each
// change of state. Tests edit app or width directly and then call show; nothing is redrawn on its
// own, and a probe taken earlier still describes the state at the time it was made.
struct Dock {
  app::App app;
  // Owns the rendered trees. push_back on a deque leaves references to earlier elements valid, so
  // a second show does not move the tree that an earlier probe was built from; a vector could
  // relocate it while growing.
  std::deque<runtime::AppElement> roots;
  float width = 300;
  Dock() {
    // show looks window 1 up with at(), which throws for an unknown key, so the window must be
    // opened before the first render.
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  }
  Probe<AppMessage> show() {
    // The one App stands in for the first three parameters, so a change to its rows, scheduled
    // inputs, theme or panes needs no further wiring to reach the panel.
    roots.push_back(agent_dock_panel(app, app, app, runtime::WindowId{1},
                                     app.window_states.at(runtime::WindowId{1}), width, kNowMs));
    return Probe<AppMessage>(roots.back(), {width, 900});
  }
  // Renders afresh on each call, so it reflects the current rows and width. Use show instead when
  // several checks should look at the same tree.
  bool shows(const std::string& text) { return !show().find_text(text).empty(); }
};

// Finds a button by what it would send rather than by its label, which is how the icon-only
// chevron and the whole card can be located. The comparison covers the complete message, so the
// window and pane numbers must match too. The first match wins; with no match the result is empty,
// and callers that use value() then fail by exception.
std::optional<std::uint32_t> button_with(const Probe<AppMessage>& probe, const AppMessage& message) {
  for (const std::uint32_t i : probe.find_role(element::Role::button)) {
    // A button may have no press handlers, so the pointer is tested before on_press is read.
    const auto* handlers = probe.element(i).press_handlers();
    if (handlers && handlers->on_press == message) return i;
  }
  return std::nullopt;
}

TEST(AgentDockPanel, NoAgentSessionSaysSoUnderTheLauncherButtons) {
  Dock dock;
  // A shell session is present on purpose: the empty text must come from leaving out rows that are
  // not agents, not merely from an empty list.
  dock.app.session_rows.push_back(agent_row(0, SessionKind::Shell));
  Probe<AppMessage> probe = dock.show();
  EXPECT_FALSE(probe.find_text("No active agents").empty());
  // Comparing the whole list also proves that the shell row added no card or chevron button, and
  // that no stopwatch is there without scheduled inputs.
  EXPECT_EQ(test_support::button_messages(probe),
            (Messages{ToggleLauncherOverlay{false}, ToggleLauncherOverlay{true}}));
}

TEST(AgentDockPanel, TheStopwatchCountsPendingInputsAndOpensTheirList) {
  using State = stores::ScheduledInputState;
  // A record with an origin stands for one round of a repeated input. Such a record is not
  // counted, even in the state Sent, which does count when the origin is empty.
  const auto record = [](State state, std::optional<std::string> origin = std::nullopt) {
    stores::ScheduledInput input;
    input.state = state;
    input.repeat_origin = std::move(origin);
    return input;
  };
  const Messages launchers{ToggleLauncherOverlay{false}, ToggleLauncherOverlay{true}};
  struct Case {
    const char* name;
    std::vector<stores::ScheduledInput> inputs;
    std::optional<std::string> label;
  };
  // A missing label means the stopwatch must be absent altogether, not shown with a zero. In the
  // third case, Scheduled counts, Cancelled does not, and the Sent record is skipped for its
  // origin "plan", which leaves 1. In the last, Sent, Paused and NeedsAttention all count, which
  // gives 3.
  const std::vector<Case> cases{
      {"none", {}, std::nullopt},
      {"all cancelled", {record(State::Cancelled), record(State::Cancelled)}, std::nullopt},
      {"a cancelled input and a round record are not counted",
       {record(State::Scheduled), record(State::Cancelled), record(State::Sent, "plan")},
       "\u23f1 1"},
      {"finished and paused inputs are counted",
       {record(State::Sent), record(State::Paused), record(State::NeedsAttention)},
       "\u23f1 3"},
  };
  for (const Case& c : cases) {
    Dock dock;
    dock.app.scheduled_inputs = c.inputs;
    Probe<AppMessage> probe = dock.show();
    if (!c.label) {
      // Exact equality with the two launchers is what rules out a stopwatch, whatever its text
      // would be.
      EXPECT_EQ(test_support::button_messages(probe), launchers) << c.name;
      continue;
    }
    const std::vector<std::uint32_t> stopwatch = probe.find_text(*c.label);
    // An assertion that stops the test, because the next line indexes the result.
    ASSERT_EQ(stopwatch.size(), 1u) << c.name;
    EXPECT_EQ(probe.press(stopwatch[0]), Messages{OpenSchedulePanel{runtime::WindowId{1}}}) << c.name;
  }
}

TEST(AgentDockPanel, TheCardRevealsItsPaneAndTheChevronOnlyOpensTheActions) {
  Dock dock;
  // The expected title "shop" is the last part of this folder.
  dock.app.session_rows.push_back(agent_row(3, SessionKind::ClaudeCode, "/work/shop"));
  Probe<AppMessage> probe = dock.show();
  EXPECT_TRUE(probe.find_text("No active agents").empty());
  const std::vector<std::uint32_t> title = probe.find_text("shop");
  ASSERT_EQ(title.size(), 1u);
  // The press lands on the title text, not on the card's button, so this also checks that text
  // inside the card passes the press on to it. Equality with a one-message list shows that nothing
  // else is sent.
  EXPECT_EQ(probe.press(title[0]), Messages{panes::RevealSessionPane{dock::PaneId{3}}});
  const std::optional<std::uint32_t> chevron =
      button_with(probe, OpenSessionPalette{runtime::WindowId{1}, dock::PaneId{3}});
  ASSERT_TRUE(chevron);
  // The chevron lies within the card's area, so the full list matters here: a RevealSessionPane
  // beside the palette message would mean the press had reached the card as well.
  EXPECT_EQ(probe.press(*chevron), (Messages{OpenSessionPalette{runtime::WindowId{1}, dock::PaneId{3}}}));
  EXPECT_FALSE(probe.find_text("59s").empty());
}

// Pane number 0 is the interesting value, since it is a valid pane and must not be mistaken for
// the absence of a focused pane.
TEST(AgentDockPanel, OnlyTheFocusedPanesCardIsSelected) {
  Dock dock;
  dock.app.session_rows.push_back(agent_row(0, SessionKind::Codex, "/a"));
  // Each call builds a new probe, so the pointer placed by a hovering call cannot affect a resting
  // one.
  const auto reveal_style = [&](std::uint64_t pane, bool hover) {
    Probe<AppMessage> probe = dock.show();
    const std::uint32_t card = button_with(probe, panes::RevealSessionPane{dock::PaneId{pane}}).value();
    if (hover) probe.hover(card);
    return probe.button_style(card);
  };
  // No focused pane in the window: the card of pane 0 is not selected, so nothing fills it at rest.
  EXPECT_EQ(reveal_style(0, false).background, element::kTransparent);
  EXPECT_EQ(reveal_style(0, true).background, dock.app.theme.color(theme::ThemeSlot::hover));
}

// The label keeps whole units and drops the rest: 3599 seconds is 59 minutes and 59 seconds and
// reads "59m"; 3660 is one hour and one minute, with the minutes padded to two digits; 90'000 is
// 25 hours and reads "1d" without the remaining hour.
TEST(AgentSessionCard, TitleHostAndRunningTime) {
  struct Case {
    const char* name;
    std::int64_t seconds;
    const char* label;
  };
  for (const Case& c : std::vector<Case>{{"under a minute", 59, "59s"},
                                         {"under an hour", 3599, "59m"},
                                         {"hours", 3660, "1h01m"},
                                         {"days", 90'000, "1d"}}) {
    Dock dock;
    agent_state::SessionRow row = agent_row(1, SessionKind::Codex);
    row.created_at = started_seconds_ago(c.seconds);
    dock.app.session_rows.push_back(row);
    EXPECT_TRUE(dock.shows(c.label)) << c.name;
  }

  // For a worktree the title is the repository's name, "app", instead of the folder's, "app-wt".
  // Clearing the flag further down leaves both names filled in, so the second expectation proves
  // that the flag decides and not the presence of a name.
  agent_state::SessionRow worktree = agent_row(1, SessionKind::ClaudeCode, "/work/app-wt");
  worktree.live_status.git = agent_state::GitFacts{.branch = "topic", .worktree = true};
  worktree.live_status.git->worktree_name = "wt-1";
  worktree.live_status.git->worktree_repo = "app";
  EXPECT_EQ(agent_card_title(worktree), "app");
  worktree.live_status.git->worktree = false;
  EXPECT_EQ(agent_card_title(worktree), "app-wt");

  // Surrounding spaces are trimmed and the user with its @ is dropped. A host without a user comes
  // back whole, and blank input gives an empty string.
  EXPECT_EQ(ssh_host_part("  me@box.lan "), "box.lan");
  EXPECT_EQ(ssh_host_part("box"), "box");
  EXPECT_EQ(ssh_host_part("   "), "");
  Dock dock;
  agent_state::SessionRow ssh = agent_row(2, SessionKind::ClaudeCode, "/srv/app");
  ssh.location_kind = agent_state::kSshLocation;
  ssh.host_label = "me@box.lan";
  dock.app.session_rows.push_back(ssh);
  Probe<AppMessage> probe = dock.show();
  EXPECT_FALSE(probe.find_text("box.lan").empty());
  EXPECT_FALSE(probe.find_text("me@box.lan:/srv/app").empty());  // the location tooltip
}

TEST(AgentSessionCard, AStoppedSessionsRunningTimeEndsAtItsStop) {
  struct Case {
    const char* name;
    std::int64_t started_ago_s;
    std::optional<std::int64_t> stopped_ago_s;
    const char* label;
  };
  // The time runs from start to stop, so 600 - 480 leaves 120 seconds, "2m", and equal stamps give
  // "0s" rather than nothing. The last stop lies 30 seconds after now: counted as it stands it
  // would make 89 seconds, "1m", but it is held at now and stays "59s".
  for (const Case& c : std::vector<Case>{{"still running", 600, std::nullopt, "10m"},
                                         {"stopped after two minutes", 600, 480, "2m"},
                                         {"stopped at once", 600, 600, "0s"},
                                         {"a stop stamped after now counts until now", 59, -30, "59s"}}) {
    agent_state::SessionRow row = agent_row(1, SessionKind::ClaudeCode);
    row.created_at = started_seconds_ago(c.started_ago_s);
    if (c.stopped_ago_s) row.ended_at = started_seconds_ago(*c.stopped_ago_s);
    EXPECT_EQ(running_time_label(row, kNowMs), c.label) << c.name;
  }
}

TEST(AgentSessionCard, StatesMapToTheirIndicator) {
  // Pairs of attention code and expected tone, kept as plain numbers so that renumbering either
  // side shows up here. Several codes share a tone: 0, 1 and 7 give 4, 3 and 8 give 5, 5 and 9
  // give 0.
  const std::vector<std::pair<std::uint16_t, std::uint8_t>> tones{{0, 4}, {1, 4}, {3, 5}, {4, 1}, {5, 0},
                                                                  {6, 2}, {7, 4}, {8, 5}, {9, 0}};
  for (const auto& [code, tone] : tones) EXPECT_EQ(attention_tone(code), tone) << code;
}

TEST(AgentCardLines, LiveShareModelAndGit) {
  agent_state::SessionRow row = agent_row(1, SessionKind::ClaudeCode);
  struct Share {
    agent_state::ShareIndicator share;
    std::optional<agent_state::ShareViewers> viewers;
    std::optional<std::string> text;
  };
  // The viewers are the connected count, then the active one, as {3, 2} reading "2 active / 3
  // connected" shows. With nobody connected the text says it is waiting, and a single active
  // viewer gets a wording of its own. The state None gives no text at all, so no empty line is
  // drawn.
  for (const Share& s : std::vector<Share>{
           {agent_state::ShareIndicator::None, std::nullopt, std::nullopt},
           {agent_state::ShareIndicator::Starting, std::nullopt, "Live Share · connecting…"},
           {agent_state::ShareIndicator::Sharing, agent_state::ShareViewers{0, 0},
            "Live Share · shared · waiting for someone to join"},
           {agent_state::ShareIndicator::Sharing, agent_state::ShareViewers{1, 1},
            "Live Share · shared · 1 joined (can type)"},
           {agent_state::ShareIndicator::Sharing, agent_state::ShareViewers{3, 2},
            "Live Share · shared · 2 active / 3 connected"},
           {agent_state::ShareIndicator::HostingEnded, std::nullopt, "Live Share · sharing ended"},
           {agent_state::ShareIndicator::Joined, std::nullopt, "Live Share · relay connected"},
           {agent_state::ShareIndicator::JoinedEnded, std::nullopt, "Live Share · relay ended"}}) {
    // The same row serves all cases, so both fields are overwritten each time; otherwise the
    // viewers of a Sharing case would carry over into the ended and joined ones.
    row.share = s.share;
    row.viewers = s.viewers;
    EXPECT_EQ(live_share_text(row), s.text);
  }

  Dock dock;
  // Three rows in one render: one with model, tokens, effort and git counts, a shell that has a
  // model but gets no card, and one whose git facts hold just a branch.
  agent_state::SessionRow model = agent_row(1, SessionKind::ClaudeCode);
  model.live_status.model = "claude-sonnet-4-6";
  model.live_status.tokens = agent_state::TokenFigures{true, 50'000, 200'000};
  model.live_status.effort = "high";
  model.live_status.git = agent_state::GitFacts{.branch = "main", .ahead = 2};
  model.live_status.git->insertions = 5;
  agent_state::SessionRow shell_model = agent_row(2, SessionKind::Shell);
  shell_model.live_status.model = "gpt-5";
  agent_state::SessionRow no_counts = agent_row(3, SessionKind::Codex);
  no_counts.live_status.git = agent_state::GitFacts{.branch = "quiet"};
  dock.app.session_rows = {model, shell_model, no_counts};
  Probe<AppMessage> probe = dock.show();
  // The model's identifier is turned into a readable name, followed by the token limit, not the
  // 50'000 used, and the effort.
  EXPECT_FALSE(probe.find_text("Sonnet 4.6 · 200k · high").empty());
  // Both the readable and the raw spelling are checked, so the shell's model cannot slip through
  // in either form.
  EXPECT_TRUE(probe.find_text("GPT-5").empty());
  EXPECT_TRUE(probe.find_text("gpt-5").empty());
  EXPECT_FALSE(probe.find_text("+5").empty());
  EXPECT_FALSE(probe.find_text("\u21912").empty());
  EXPECT_TRUE(probe.find_text("\u22120").empty());
  EXPECT_FALSE(probe.find_text("quiet").empty());
}

TEST(AgentCardLines, ContextMeterCountsAboveTheCodexBaseline) {
  // The baseline is taken off both the used tokens and the limit. The expected value fits a
  // baseline of 12'000: 44'000 / 188'000 is 23.404 percent, where the plain ratio would be 28.
  EXPECT_NEAR(context_percent(56'000, 200'000, context_baseline(SessionKind::Codex)), 23.404, 0.001);
  // A limit below the baseline would make the divisor negative, so here the plain ratio 5'000 /
  // 10'000 is used. With the larger limit of the next check the baseline applies, and usage
  // beneath it counts as 0 instead of going negative.
  EXPECT_DOUBLE_EQ(context_percent(5'000, 10'000, context_baseline(SessionKind::Codex)), 50);  // raw values
  EXPECT_DOUBLE_EQ(context_percent(5'000, 100'000, context_baseline(SessionKind::Codex)), 0);
  // 300 of 200 would be 150 percent; the result is capped at 100.
  EXPECT_DOUBLE_EQ(context_percent(300, 200, 0), 100);
  Dock dock;
  agent_state::SessionRow codex = agent_row(1, SessionKind::Codex);
  codex.live_status.tokens = agent_state::TokenFigures{true, 56'000, 200'000};
  dock.app.session_rows = {codex};
  Probe<AppMessage> probe = dock.show();
  EXPECT_FALSE(probe.find_text("23%").empty());
  EXPECT_FALSE(probe.find_text("56k / 200k tokens · 23%").empty());
  // A limit of zero leaves nothing to divide by, so the meter disappears instead of showing 0%.
  // The row has to be assigned again afterwards, because session_rows holds its own copy.
  codex.live_status.tokens.limit = 0;
  dock.app.session_rows = {codex};
  EXPECT_FALSE(dock.shows("context"));
}

TEST(AgentCardLines, UsageWindowsAreMetersFrom260AndOneTextBelow) {
  Dock dock;
  agent_state::SessionRow row = agent_row(1, SessionKind::ClaudeCode);
  // The figures are the five-hour share and its reset time, then the weekly share and its reset.
  // The reset lies 2 hours and 5 minutes after kNowMs, hence "(2h05m)"; the week has none and
  // shows its share alone.
  row.live_status.usage =
      agent_state::UsageWindows{42, kNowMs + 2 * 3'600'000 + 5 * 60'000, 13, std::nullopt};
  dock.app.session_rows = {row};
  // 260 is the narrowest width that still gets separate meters, and 259.9 below is already on the
  // other side, so the pair pins the limit as inclusive.
  dock.width = 260;
  Probe<AppMessage> wide = dock.show();
  EXPECT_FALSE(wide.find_text("5h").empty());
  EXPECT_FALSE(wide.find_text("42%").empty());
  EXPECT_FALSE(wide.find_text("(2h05m)").empty());
  EXPECT_FALSE(wide.find_text("13%").empty());
  dock.width = 259.9f;
  EXPECT_TRUE(dock.shows("5h 42% (2h05m)  ·  week 13%"));
  // Halves round up, and a share the agent could not read shows as none used.
  row.live_status.usage = agent_state::UsageWindows{99.5, std::nullopt, std::nan(""), std::nullopt};
  // The width is still 259.9, so the single text is expected again. 99.5 becomes 100 and the NaN
  // becomes 0; with no reset times, the parentheses go too.
  dock.app.session_rows = {row};
  EXPECT_TRUE(dock.shows("5h 100%  ·  week 0%"));
}

// Builds a scheduled input due relative to kNowMs, where a negative offset means overdue. The text
// has repeated spaces and a line break on purpose, so that the preview can be seen to reduce it to
// "run the tests".
stores::ScheduledInput input(std::uint64_t pane, stores::ScheduledInputState state, std::int64_t due_in_ms,
                             std::optional<std::int64_t> repeat_ms = std::nullopt) {
  stores::ScheduledInput record;
  record.session_idx = pane;
  record.state = state;
  record.due_at_ms = kNowMs + due_in_ms;
  record.text = "run   the\n tests";
  if (repeat_ms) record.repeat = stores::RepeatSchedule{.interval_ms = *repeat_ms};
  return record;
}

TEST(AgentCardLines, TheNextScheduledInputOfThePane) {
  using State = stores::ScheduledInputState;
  const agent_state::SessionRow row = agent_row(1, SessionKind::ClaudeCode);
  struct Case {
    stores::ScheduledInput record;
    std::optional<std::string> text;
  };
  // Identical to the plain "Due now" case except for its origin, so the missing text can have no
  // other cause.
  stores::ScheduledInput round = input(1, State::Scheduled, 0);
  round.repeat_origin = "plan";
  // Waiting time is rounded up to whole minutes, so 30 seconds reads "in 1 min". An interval is
  // given in hours if it divides evenly, 120 minutes as 2 Hours, and otherwise in minutes, as for
  // 90. Paused is shown for a repeating input but not for a single one. Sent and cancelled inputs,
  // those of another pane and rounds of a repeat give no text.
  const std::vector<Case> cases{
      {input(1, State::Scheduled, 30'000), "\u23f1 in 1 min"},
      {input(1, State::Scheduled, 61 * 60'000), "\u23f1 in 1 h 1 min"},
      {input(1, State::Scheduled, 0), "\u23f1 Due now"},
      {input(1, State::Scheduled, 5 * 60'000, 120 * 60'000), "\u23f1 Every 2 Hours · in 5 min"},
      {input(1, State::Scheduled, 5 * 60'000, 90 * 60'000), "\u23f1 Every 90 Minutes · in 5 min"},
      {input(1, State::Scheduled, 5 * 60'000, 60 * 60'000), "\u23f1 Every 1 Hours · in 5 min"},
      {input(1, State::WaitingForAgent, -1000), "\u23f1 Due now · waiting"},
      {input(1, State::Sending, -1000), "\u23f1 Due now · sending"},
      {input(1, State::Paused, 0, 60'000), "\u23f1 Every 1 Minutes · Paused"},
      {input(1, State::Paused, 0), std::nullopt},
      {input(1, State::Sent, 0), std::nullopt},
      {input(1, State::Cancelled, 0), std::nullopt},
      {input(2, State::Scheduled, 0), std::nullopt},
      {round, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(scheduled_input_text(row, {c.record}, kNowMs), c.text);

  Dock dock;
  dock.app.session_rows = {row};
  // A finished input of the same pane listed first is neither the line nor its preview.
  stores::ScheduledInput sent = input(1, State::Sent, -60'000);
  sent.text = "already sent";
  // The sent input is both first in the list and earlier due, so choosing by position or by due
  // time without looking at the state would pick the wrong one.
  dock.app.scheduled_inputs = {sent, input(1, State::Scheduled, 30'000)};
  Probe<AppMessage> probe = dock.show();
  EXPECT_FALSE(probe.find_text("\u23f1 in 1 min").empty());
  EXPECT_FALSE(probe.find_text(" · run the tests").empty());
  EXPECT_TRUE(probe.find_text(" · already sent").empty());
}

// The same activity and screen status are rendered idle and then working. The first two activity
// lines show in both states, while the current action and the status read from the screen belong
// to the working state.
TEST(AgentCardActivity, LinesFollowTheAgentsState) {
  Dock dock;
  agent_state::SessionRow row = agent_row(1, SessionKind::ClaudeCode);
  row.live_status.activity =
      agent_state::SessionActivity{"Fixing the parser", "make the tests pass", "Editing parse.cpp"};
  row.screen_status = agent_state::ScreenStatus{"\u273b Thinking\u2026", std::nullopt};
  row.attention.code = agent_state::attention_code::kIdle;
  dock.app.session_rows = {row};
  Probe<AppMessage> idle = dock.show();
  EXPECT_FALSE(idle.find_text("Fixing the parser").empty());
  EXPECT_FALSE(idle.find_text("make the tests pass").empty());
  EXPECT_TRUE(idle.find_text("Editing parse.cpp").empty());
  // The text is searched without its symbol because the card draws the two as separate elements;
  // the joined string would be missing in either state and prove nothing.
  EXPECT_TRUE(idle.find_text("Thinking\u2026").empty());

  row.attention.code = agent_state::attention_code::kWorking;
  dock.app.session_rows = {row};
  Probe<AppMessage> working = dock.show();
  EXPECT_FALSE(working.find_text("Editing parse.cpp").empty());
  // The leading symbol stands apart in an 11-pixel box.
  const std::vector<std::uint32_t> symbol = working.find_text("\u273b");
  ASSERT_EQ(symbol.size(), 1u);
  // The symbol's text node is as wide as its glyph, so the fixed width is read from the box around
  // it, its parent.
  EXPECT_FLOAT_EQ(working.rect(working.tree()[symbol[0]].parent).width, 11);
  EXPECT_FALSE(working.find_text("Thinking\u2026").empty());

  // With no leading symbol the status stays in one piece, and its leading spaces are trimmed.
  row.screen_status = agent_state::ScreenStatus{"  plain status", std::nullopt};
  dock.app.session_rows = {row};
  EXPECT_TRUE(dock.shows("plain status"));
}

// Renders the whole window instead of the panel alone, so that the side panel's real width, the
// focus in the dock and the card's layout act together.
TEST(AgentDockPanel, InAWholeWindowTheFocusedPanesCardSitsInThePanelWithItsChevronTopRight) {
  Dock dock;
  runtime::WindowState& window = dock.app.window_states.at(runtime::WindowId{1});
  window.window_size = {1280, 800};
  window.side_panel_view = runtime::SidePanelView::AgentDock;
  const dock::PaneId pane = dock.app.panes.insert(
      pane_table::PaneSession{.label = "agent",
                              .cwd = "/work/app",
                              .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  // Inserting the tab also gives the pane the focus, which the selected style at the end relies
  // on. The dock of a newly opened window already has a focused place to insert into, so focused
  // may be dereferenced.
  window.dock.insert_tab(*window.dock.focused, 99, pane);
  agent_state::SessionRow row = agent_row(pane.value, SessionKind::ClaudeCode, "/work/app");
  row.live_status.tokens = agent_state::TokenFigures{true, 100'000, 200'000};
  dock.app.session_rows = {row};
  // Stored in roots like the trees made by show, so that it lives as long as the fixture, beyond
  // the probe built on it.
  dock.roots.push_back(app::window_view(dock.app, runtime::WindowId{1}));
  Probe<AppMessage> probe(dock.roots.back(), {1280, 800});

  const std::uint32_t card = button_with(probe, panes::RevealSessionPane{pane}).value();
  const std::uint32_t chevron = button_with(probe, OpenSessionPalette{runtime::WindowId{1}, pane}).value();
  const element::Rect card_box = probe.rect(card);
  const element::Rect chevron_box = probe.rect(chevron);
  EXPECT_GT(card_box.height, 40);
  // The panel begins after the strip, so its right edge in window coordinates is the sum of both
  // widths. A card wider than the panel would pass this edge.
  EXPECT_LE(card_box.x + card_box.width, runtime::kSidePanelStripWidth + runtime::side_panel_width(window));
  // The chevron sits 4 pixels in from the card's right and top edges, with one pixel of tolerance.
  EXPECT_NEAR(chevron_box.x + chevron_box.width, card_box.x + card_box.width - 4, 1);
  EXPECT_NEAR(chevron_box.y, card_box.y + 4, 1);
  // 100'000 of 200'000 tokens is 50 percent. Pressing the meter's text must act like pressing the
  // card.
  EXPECT_EQ(probe.press(probe.find_text("50%").at(0)), Messages{panes::RevealSessionPane{pane}});
  // The focused pane's card is drawn selected.
  const element::ButtonStyle selected = probe.button_style(card);
  ASSERT_TRUE(selected.background);
  EXPECT_EQ(*selected.background, element::with_alpha(dock.app.theme.color(theme::ThemeSlot::accent), 0.14f));
  EXPECT_EQ(selected.border.width, 1);
}

TEST(AgentDockPanel, CardsAreHighlightedWhenTheirPaneHasTheFocusAndFilledUnderThePointerOtherwise) {
  Dock dock;
  runtime::WindowState& window = dock.app.window_states.at(runtime::WindowId{1});
  // A real pane is needed for the focused card alone. Row 42 has no pane behind it and still gets
  // a card, since cards are made from session_rows.
  const dock::PaneId focused = dock.app.panes.insert(
      pane_table::PaneSession{.label = "agent",
                              .cwd = "/work/app",
                              .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  window.dock.insert_tab(*window.dock.focused, 99, focused);
  dock.app.session_rows = {agent_row(focused.value, SessionKind::ClaudeCode),
                           agent_row(42, SessionKind::Codex)};
  Probe<AppMessage> probe = dock.show();
  const theme::ThemeTokens& t = dock.app.theme;
  const element::Color accent = t.color(theme::ThemeSlot::accent);
  for (const auto& [pane, selected] : {std::pair{focused, true}, std::pair{dock::PaneId{42}, false}}) {
    // Both cards are compared with the same style builder and differ just in its selected flag, so
    // highlight and hover fill are checked for each card without listing the single values.
    EXPECT_TRUE(test_support::drawn_as(
        probe, button_with(probe, panes::RevealSessionPane{pane}).value(),
        widget_style::highlight_button_style(element::with_alpha(accent, 0.14f), accent,
                                             t.color(theme::ThemeSlot::hover), 1, 4, selected)))
        << (selected ? "focused" : "other");
  }
}

TEST(AgentDockPanel, IsFramedAsTheAgentsPanelWithTheLaunchersInItsHeader) {
  Dock dock;
  Probe<AppMessage> probe = dock.show();
  const std::vector<std::uint32_t> title = probe.find_text("Agents");
  ASSERT_EQ(title.size(), 1u);
  const std::uint32_t recent = probe.find_pressable("Recent \u25be").value();
  // The launchers sit on the title's line, to its right.
  EXPECT_NEAR(probe.rect(recent).y + probe.rect(recent).height / 2,
              probe.rect(title[0]).y + probe.rect(title[0]).height / 2, 1);
  EXPECT_GT(probe.rect(recent).x, probe.rect(title[0]).x + probe.rect(title[0]).width);
  EXPECT_GT(probe.rect(probe.find_text("No active agents").at(0)).y,
            probe.rect(recent).y + probe.rect(recent).height);
}

TEST(AgentCardActivity, SubAgentSummaryCountsEachState) {
  using State = agent_state::SubAgentState;
  const auto agents = [](std::vector<State> states) {
    std::vector<agent_state::SubAgentEntry> out;
    for (const State state : states)
      out.push_back(agent_state::SubAgentEntry{.label = "task", .state = state});
    return out;
  };
  // The total comes first, with "agent" in the singular for one, followed by the states in a fixed
  // order. A state with no sub-agent is left out instead of being shown as 0.
  EXPECT_EQ(sub_agent_summary(agents({State::Running, State::Done, State::Stopped})),
            "3 agents · 1 running · 1 done · 1 stopped");
  EXPECT_EQ(sub_agent_summary(agents({State::Done})), "1 agent · 1 done");
  EXPECT_EQ(sub_agent_summary(agents({State::Running, State::Running})), "2 agents · 2 running");
}

// Two sub-agents chosen for the rules on shortening and repetition: the first has a label of 24
// characters and a kind that differs from it; the second has a kind equal to its label and two
// equal details. The first sets no state and is counted as running.
agent_state::SessionRow row_with_subagents(std::uint16_t attention) {
  agent_state::SessionRow row = agent_row(4, SessionKind::ClaudeCode);
  row.attention.code = attention;
  row.live_status.activity =
      agent_state::SessionActivity{"Porting the parser", "finish the port", std::nullopt};
  row.live_status.activity->subagents = {
      agent_state::SubAgentEntry{
          .label = "Review the lexer changes", .kind = "reviewer", .detail = "Read lexer.cpp"},
      agent_state::SubAgentEntry{.label = "tester",
                                 .kind = "tester",
                                 .detail = "Bash · ctest",
                                 .second_detail = "Bash · ctest",
                                 .state = agent_state::SubAgentState::Done}};
  return row;
}

TEST(AgentCardActivity, SubAgentsFoldUnderOneHeaderThatTogglesTheCard) {
  Dock dock;
  dock.app.session_rows = {row_with_subagents(agent_state::attention_code::kWorking)};
  Probe<AppMessage> folded = dock.show();
  const std::vector<std::uint32_t> header = folded.find_text("2 agents · 1 running · 1 done");
  ASSERT_EQ(header.size(), 1u);
  // Pressing just reports the message; the probe does not apply it to the app. The test therefore
  // unfolds the card itself below by adding the pane to expanded_session_rows.
  EXPECT_EQ(folded.press(header[0]), Messages{panes::ExpandSessionRow{dock::PaneId{4}}});
  EXPECT_TRUE(folded.find_text("Review the lexer c\u2026").empty()) << "folded: no rows";
  EXPECT_TRUE(test_support::drawn_as(
      folded, folded.find_pressable("2 agents · 1 running · 1 done").value(),
      widget_style::hover_dark_text_button_style(dock.app.theme.color(theme::ThemeSlot::hover), 1)));

  dock.app.expanded_session_rows.insert(dock::PaneId{4});
  Probe<AppMessage> open = dock.show();
  // A label of more than 18 characters is cut; a kind equal to the label is not repeated; a
  // second detail equal to the first shows once.
  EXPECT_EQ(open.find_text("Review the lexer c\u2026").size(), 1u);
  EXPECT_EQ(open.find_text("· reviewer").size(), 1u);
  EXPECT_TRUE(open.find_text("· tester").empty());
  EXPECT_EQ(open.find_text("Read lexer.cpp").size(), 1u);
  EXPECT_EQ(open.find_text("Bash · ctest").size(), 1u);
  EXPECT_EQ(open.find_text("running").size(), 1u);
  EXPECT_EQ(open.find_text("done").size(), 1u);

  // Idle: the two text lines stay, the sub-agents go.
  dock.app.session_rows = {row_with_subagents(agent_state::attention_code::kIdle)};
  // Pane 4 is still in expanded_session_rows here, so the sub-agents are missing because of the
  // idle state and not because the card is folded.
  Probe<AppMessage> idle = dock.show();
  EXPECT_FALSE(idle.find_text("Porting the parser").empty());
  EXPECT_FALSE(idle.find_text("finish the port").empty());
  EXPECT_TRUE(idle.find_text("2 agents · 1 running · 1 done").empty());
  EXPECT_TRUE(idle.find_text("Read lexer.cpp").empty());
}

TEST(AgentCardActivity, SpawnedAgentsShowWithoutSubAgentRecords) {
  struct Case {
    const char* name;
    std::vector<std::string> spawned;
    std::optional<std::string> note;
    std::vector<std::string> shown;
  };
  // The note belongs to a single name and is dropped as soon as several are joined. The empty list
  // shows nothing of its own, yet the action must be hidden there as well: a list that was set,
  // even an empty one, takes the action's place.
  const std::vector<Case> cases{
      {"one name with its note", {"Explore"}, "find the callers", {"Explore", " · find the callers"}},
      {"one name without a note", {"Explore"}, std::nullopt, {"Explore"}},
      {"several names joined", {"Explore", "Plan"}, "ignored", {"Explore, Plan"}},
      {"an empty list", {}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    Dock dock;
    agent_state::SessionRow row = agent_row(5, SessionKind::ClaudeCode);
    row.attention.code = agent_state::attention_code::kWorking;
    row.live_status.activity = agent_state::SessionActivity{std::nullopt, std::nullopt, "Editing main.cpp"};
    row.live_status.activity->spawned_agents = c.spawned;
    row.live_status.activity->spawn_note = c.note;
    dock.app.session_rows = {row};
    Probe<AppMessage> probe = dock.show();
    for (const std::string& text : c.shown)
      EXPECT_FALSE(probe.find_text(text).empty()) << c.name << ": " << text;
    EXPECT_TRUE(probe.find_text(" · ignored").empty()) << c.name;
    EXPECT_TRUE(probe.find_text("Editing main.cpp").empty())
        << c.name << ": the spawned line replaces the action";
  }
}

TEST(AgentCardLines, PaidUsageInTheAccountsCurrency) {
  struct Case {
    std::optional<agent_state::ExtraUsage> usage;
    std::optional<std::string> text;
  };
  // The amount spent decides whether there is a text; a limit alone gives none. Without a limit
  // the amount stands by itself. Both are written with two decimals after the currency sign, so
  // 0.004 reads as 0.00.
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt},
      {agent_state::ExtraUsage{std::nullopt, 20.0, "$"}, std::nullopt},
      {agent_state::ExtraUsage{1.5, std::nullopt, "$"}, "$1.50"},
      {agent_state::ExtraUsage{1.5, 20.0, "$"}, "$1.50 / $20.00"},
      {agent_state::ExtraUsage{0.004, 5.0, "\u20ac"}, "\u20ac0.00 / \u20ac5.00"},
  };
  for (const Case& c : cases) {
    agent_state::AgentLiveStatus status;
    status.extra_usage = c.usage;
    EXPECT_EQ(paid_usage_text(status), c.text);
  }
  Dock dock;
  agent_state::SessionRow row = agent_row(1, SessionKind::ClaudeCode);
  row.live_status.extra_usage = agent_state::ExtraUsage{1.5, 20.0, "$"};
  dock.app.session_rows = {row};
  EXPECT_TRUE(dock.shows("$1.50 / $20.00"));
}

TEST(AgentSessionCard, TheLocationTooltipEndsWithTheNoteAndTheChevronsTipSitsAbove) {
  Dock dock;
  agent_state::SessionRow row = agent_row(1, SessionKind::ClaudeCode, "/work/app");
  row.location_note = "second session";
  dock.app.session_rows = {row};
  Probe<AppMessage> probe = dock.show();
  // For a local session the tooltip leaves out the host and begins with the folder, unlike the SSH
  // tooltip, which puts the host in front.
  EXPECT_EQ(probe.find_text("/work/app · second session").size(), 1u);
  const std::uint32_t chevron =
      button_with(probe, OpenSessionPalette{runtime::WindowId{1}, dock::PaneId{1}}).value();
  const std::uint32_t tip = probe.tree()[chevron].parent;
  // Must hold before the next line, since std::get throws if the node's properties are of another
  // type.
  ASSERT_EQ(probe.tree().node(tip).role, element::Role::tooltip);
  const auto& props = std::get<element::TooltipProps>(probe.tree().node(tip).props);
  EXPECT_EQ(props.position, element::TooltipPosition::top);
  EXPECT_EQ(props.gap, 0);
  EXPECT_EQ(props.padding, 5);
}

}  // namespace
}  // namespace velbrin::agents
