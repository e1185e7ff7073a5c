// The scheduled-input editor and the scheduled tasks panel as element trees: what they show for
// a hand-made state and the messages their controls emit.

#include <gtest/gtest.h>

#include <deque>

#include "../../support/button_messages.h"
#include "../scheduled_fixture.h"
#include "element/probe.h"
#include "scheduled_input/schedule_form_rules.h"
#include "scheduled_input/scheduled_editor_view.h"
#include "scheduled_input/scheduled_panel_view.h"
#include "widget_style/button_styles.h"

namespace velbrin::scheduled_input {
namespace {

using element::Probe;
using runtime::AppMessage;
using Messages = std::vector<AppMessage>;
using State = stores::ScheduledInputState;
using scheduled_input::testing::AgentWindow;

// Keeps every shown tree alive as long as the test needs its probes. A deque leaves its existing
// elements in place when one is added, so a reference to an earlier root stays valid after the
// next show; a vector could move them.
struct Shown {
  std::deque<runtime::AppElement> roots;
  Probe<AppMessage> show(runtime::AppElement root) {
    roots.push_back(std::move(root));
    return Probe<AppMessage>(roots.back(), {1000, 900});
  }
};

// The message a node's press carries, read from the node itself (cards may lie below the fold
// of the panel's scroll area); none for a disabled button.
Messages pressed(const Probe<AppMessage>& probe, const std::string& id) {
  const std::optional<std::uint32_t> node = probe.find_id(id);
  if (!node) {
    // A missing node and a disabled button would both give an empty list. Failing here keeps a
    // mistyped id from passing a check that expects a disabled button.
    ADD_FAILURE() << "no node " << id;
    return {};
  }
  const auto* handlers = probe.element(*node).press_handlers();
  // A node without a press handler is what a disabled button looks like in the tree.
  if (!handlers || !handlers->on_press) return {};
  return {*handlers->on_press};
}

// Makes a record that names no pane or session, so no running session can match it. An interval
// turns it into a plan.
stores::ScheduledInput record_in(State state, std::string id, std::optional<std::int64_t> interval = {}) {
  stores::ScheduledInput r;
  r.id = std::move(id);
  r.state = state;
  r.tool = "claude";
  r.target_label = "app · Local";
  r.text = "continue";
  r.submit = true;
  r.due_at_ms = 1'781'517'600'000;
  // The last two values are the rounds sent and skipped; the cards show them as "Sent rounds: 3 ·
  // Skipped rounds: 1".
  if (interval) r.repeat = stores::RepeatSchedule{*interval, r.due_at_ms, 0, 3, 1};
  return r;
}

TEST(ScheduledPanelView, EmptyListShowsTheEmptyStateAndNoClear) {
  AgentWindow w;
  w.app.scheduled_panel_window = w.window;
  Shown shown;
  // The panel belongs to one window, and any other gets no view at all.
  EXPECT_FALSE(scheduled_panel_view(w.app, w.app, w.app, w.app, w.app, w.app, runtime::WindowId{7}));
  Probe<AppMessage> probe =
      shown.show(*scheduled_panel_view(w.app, w.app, w.app, w.app, w.app, w.app, w.window));
  EXPECT_FALSE(probe.find_text("Total · 0    Upcoming · 0").empty());
  EXPECT_FALSE(probe.find_text("No scheduled input").empty());
  EXPECT_FALSE(probe.find_text("Clear finished (0)").empty());
  // The button is still drawn with its count of 0, but it carries no message.
  EXPECT_TRUE(pressed(probe, "scheduled-clear").empty());
  EXPECT_EQ(pressed(probe, "scheduled-panel-close"), Messages{CloseSchedulePanel{}});
}

TEST(ScheduledPanelView, CardsFollowTheirState) {
  AgentWindow w;
  w.app.scheduled_panel_window = w.window;
  // Two hours divide evenly and are shown as "Every 2 Hours", while the 90 minutes of the next
  // plan stay in minutes.
  stores::ScheduledInput stopped = record_in(State::Cancelled, "stopped", 2 * 3'600'000);
  stores::ScheduledInput live_plan = record_in(State::Scheduled, "live", 90 * 60'000);
  stores::ScheduledInput waiting = record_in(State::WaitingForAgent, "waiting");
  stores::ScheduledInput paused = record_in(State::Paused, "paused", 60'000);
  stores::ScheduledInput round = record_in(State::NeedsAttention, "round");
  // Marks this record as a round of the plan "live", which gives it another explanation and other
  // buttons than the one-off "lost" in the same state.
  round.repeat_origin = "live";
  stores::ScheduledInput lost = record_in(State::NeedsAttention, "lost");
  w.app.scheduled_inputs = {stopped, live_plan, waiting, paused, round, lost};
  Shown shown;
  Probe<AppMessage> probe =
      shown.show(*scheduled_panel_view(w.app, w.app, w.app, w.app, w.app, w.app, w.window));

  // Upcoming covers the scheduled plan and the waiting one-off. The paused plan has no next send
  // and is not counted.
  EXPECT_FALSE(probe.find_text("Total · 6    Upcoming · 2").empty());
  // The finished ones are the cancelled plan and the two that need attention. The paused plan can
  // still be resumed, so clearing must leave it alone.
  EXPECT_FALSE(probe.find_text("Clear finished (3)").empty());
  EXPECT_FALSE(probe.find_text("Stopped").empty());
  EXPECT_FALSE(probe.find_text("Every 2 Hours · Sent rounds: 3 · Skipped rounds: 1").empty());
  EXPECT_FALSE(probe.find_text("Every 90 Minutes · Sent rounds: 3 · Skipped rounds: 1").empty());
  EXPECT_FALSE(probe.find_text("The next send is set when you resume.").empty());
  EXPECT_FALSE(probe.find_text("Open an Agent session, then choose it to resume this plan.").empty());
  EXPECT_FALSE(
      probe.find_text("This round will not be replayed. Resume the plan for future rounds.").empty());
  EXPECT_FALSE(
      probe.find_text("The original session is closed. Open the project to create a new schedule.").empty());
  EXPECT_FALSE(probe.find_text("Needs attention · 2").empty());
  EXPECT_FALSE(probe.find_text("Upcoming · 2").empty());

  EXPECT_EQ(pressed(probe, "scheduled-pause-live"), Messages{PauseSchedulePlan{"live"}});
  EXPECT_EQ(pressed(probe, "scheduled-stop-live"), Messages{CancelScheduledInput{"live"}});
  EXPECT_EQ(pressed(probe, "scheduled-cancel-waiting"), Messages{CancelScheduledInput{"waiting"}});
  EXPECT_EQ(pressed(probe, "scheduled-remove-stopped"), Messages{RemoveScheduledRecord{"stopped"}});
  EXPECT_FALSE(probe.find_id("scheduled-remove-live")) << "a live plan cannot be removed";
  // A round has no retry button at all, since its plan carries on with later rounds. The one-off
  // below has one, but disabled.
  EXPECT_FALSE(probe.find_id("scheduled-retry-round"));
  EXPECT_TRUE(pressed(probe, "scheduled-retry-lost").empty()) << "its session is gone";
  EXPECT_TRUE(pressed(probe, "scheduled-open-lost").empty());
}

// The counterpart to the cards without sessions: with a live agent in the window, the same states
// offer working controls.
TEST(ScheduledPanelView, LiveSessionsAreOfferedToAPausedPlan) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  w.app.scheduled_panel_window = w.window;
  // Bound to the running agent, so its retry button is enabled, unlike that of a record whose
  // session is gone.
  stores::ScheduledInput lost = w.bound(agent, "lost", "x", 0);
  lost.state = State::NeedsAttention;
  w.app.scheduled_inputs = {record_in(State::Paused, "paused", 60'000), lost};
  Shown shown;
  Probe<AppMessage> probe =
      shown.show(*scheduled_panel_view(w.app, w.app, w.app, w.app, w.app, w.app, w.window));
  const auto resume = probe.find_id("scheduled-resume-paused");
  ASSERT_TRUE(resume);
  // Option 0 is the only live session. The paused plan names none itself, so the choice has to
  // come from the panes in the window.
  const Messages chosen = probe.select(*resume, 0);
  ASSERT_EQ(chosen.size(), 1u);
  // Only the id and the pane are compared, so the test need not rebuild the rest of the session's
  // description.
  const auto* message = chosen[0].get_if<ResumePlanOnSession>();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->id, "paused");
  EXPECT_EQ(message->session.pane, agent);
  EXPECT_EQ(pressed(probe, "scheduled-retry-lost"), Messages{RetryScheduledInput{"lost"}});
  EXPECT_EQ(pressed(probe, "scheduled-open-lost"), Messages{ResumeTaskSession{"lost"}});
  const auto open_with = probe.find_id("scheduled-open-with-lost");
  ASSERT_TRUE(open_with);
  // Picks the second agent in the list. The outer parentheses are needed because the macro would
  // otherwise split its arguments at the comma inside the braces.
  EXPECT_EQ(probe.select(*open_with, 1), (Messages{OpenTaskInProject{"lost", session::AgentKind::Codex}}));
}

// Four failed records over two panes: two match their pane's session, and two differ in just one
// field, the session token or the tool.
TEST(ScheduledPanelView, EachCardFindsItsOwnSession) {
  AgentWindow w;
  const dock::PaneId claude = w.start_recorder("claude");
  const dock::PaneId codex = w.start_recorder("codex", session::AgentKind::Codex);
  w.app.scheduled_panel_window = w.window;
  const auto failed = [&](dock::PaneId pane, std::string id) {
    stores::ScheduledInput record = w.bound(pane, std::move(id), "x", 0);
    record.state = State::NeedsAttention;
    return record;
  };
  stores::ScheduledInput replaced = failed(claude, "replaced");
  // The pane is still open and runs the same agent, so only the token shows that the session is a
  // different one.
  replaced.session_token = "an earlier session";
  stores::ScheduledInput other_tool = failed(codex, "other-tool");
  // The token matches the Codex pane, but the record was made for Claude.
  other_tool.tool = "claude";
  w.app.scheduled_inputs = {failed(claude, "on-claude"), replaced, failed(codex, "on-codex"), other_tool};
  Shown shown;
  Probe<AppMessage> probe =
      shown.show(*scheduled_panel_view(w.app, w.app, w.app, w.app, w.app, w.app, w.window));
  EXPECT_EQ(pressed(probe, "scheduled-retry-on-claude"), Messages{RetryScheduledInput{"on-claude"}});
  EXPECT_EQ(pressed(probe, "scheduled-retry-on-codex"), Messages{RetryScheduledInput{"on-codex"}});
  EXPECT_TRUE(pressed(probe, "scheduled-retry-replaced").empty()) << "its pane runs another session";
  EXPECT_TRUE(pressed(probe, "scheduled-retry-other-tool").empty()) << "its pane runs another agent";
}

TEST(ScheduledPanelView, PreviewTextCollapsesAndCuts) {
  const std::string exact(120, 'a');
  struct Case {
    std::string text;
    std::string shown;
  };
  // Runs of blanks, tabs and line breaks become one space, and the ends are trimmed. The limit
  // counts characters, not bytes: 119 letters and an "é" take 121 bytes but are 120 characters and
  // stay whole. With 121 characters the first 120 remain, followed by an ellipsis.
  const Case cases[] = {
      {"  one\n\ttwo   three ", "one two three"},
      {exact, exact},
      {exact + "b", exact + "\u2026"},
      {std::string(119, 'a') + "é", std::string(119, 'a') + "é"},
  };
  for (const Case& c : cases) EXPECT_EQ(preview_text(c.text, 120), c.shown);
}

TEST(ScheduledEditorView, ShowsTheFormAndWhetherItCanCreate) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  w.send(agents::OpenScheduleEditor{w.window, agent});
  // One moment is passed to the model and to the views, so the due time can be compared exactly.
  const std::int64_t now = scheduled_input::unix_now_ms();
  Shown shown;
  ScheduleEditorModel model = schedule_editor_model(w.app, w.app, w.app, now);
  EXPECT_EQ(model.agent_label, "Claude Code");
  EXPECT_TRUE(model.can_create);
  // A newly opened editor starts with a delay of 30 minutes and can be saved without any edit.
  EXPECT_EQ(model.due_at_ms, now + 30 * 60'000);
  EXPECT_FALSE(model.shown_error);
  Probe<AppMessage> probe = shown.show(*scheduled_editor_view(w.app, w.app, w.app, w.app, w.window, now));
  EXPECT_FALSE(probe.find_text("Scheduled for:").empty());
  EXPECT_FALSE(
      probe.find_text("If the Agent is busy, wait up to 30 minutes for it to become ready.").empty());
  EXPECT_EQ(pressed(probe, "schedule-create"), Messages{SaveScheduledInput{}});
  const theme::ThemeTokens& p = w.app.theme;
  // The label's colour is checked along with the message, so a button that works must also look
  // pressable.
  EXPECT_EQ(test_support::button_label_colour(probe, "Create schedule"),
            widget_style::contrast_text(p.color(theme::ThemeSlot::accent)));
  EXPECT_EQ(pressed(probe, "schedule-field-0-plus"),
            (Messages{ScheduleFormEvent{schedule_form_event::Step{ScheduleField::Delay, 1}}}));
  // The step button uses the true minus sign, U+2212, not a hyphen.
  EXPECT_FALSE(probe.find_text("\u2212").empty());

  // An empty delay has to show in three places: the field's error, the line for the planned time,
  // and a create button that carries no message.
  w.send(ScheduleFormEvent{schedule_form_event::SetText{ScheduleField::Delay, ""}});
  Probe<AppMessage> invalid = shown.show(*scheduled_editor_view(w.app, w.app, w.app, w.app, w.window, now));
  EXPECT_FALSE(invalid.find_text("Enter a delay between 1 and 10080").empty());
  EXPECT_FALSE(invalid.find_text("Choose a valid date and time").empty());
  EXPECT_TRUE(pressed(invalid, "schedule-create").empty());
  EXPECT_EQ(test_support::button_label_colour(invalid, "Create schedule"),
            p.color(theme::ThemeSlot::text_disabled))
      << "a schedule that cannot be created offers Create schedule as pressable";

  // Puts a valid time back first, so that the lost session is the only thing left that can block
  // creation.
  w.send(ScheduleFormEvent{schedule_form_event::DelayPreset{30}});
  ASSERT_TRUE(runtime::close_focused_pane(w.app));
  // Taking the pane out of the tabs and ending its session leaves the editor open on a target that
  // no longer exists. The labels then fall back to general words.
  w.shells.close_session_of_pane(agent);
  model = schedule_editor_model(w.app, w.app, w.app, now);
  EXPECT_EQ(model.agent_label, "Agent");
  EXPECT_EQ(model.session_label, "Session unavailable");
  EXPECT_EQ(model.shown_error, "The target session changed. Reopen this dialog from the intended session.");
  EXPECT_FALSE(model.can_create);
}

// Follows one form through its modes: a fixed time with the calendar open, then repeating, which
// replaces both.
TEST(ScheduledEditorView, RepeatModeAndTheCalendar) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  w.send(agents::OpenScheduleEditor{w.window, agent});
  const std::int64_t now = scheduled_input::unix_now_ms();
  Shown shown;
  w.send(ScheduleFormEvent{schedule_form_event::SetAtTime{true}});
  w.send(ScheduleFormEvent{schedule_form_event::ToggleCalendar{}});
  Probe<AppMessage> calendar = shown.show(*scheduled_editor_view(w.app, w.app, w.app, w.app, w.window, now));
  const std::string yesterday = scheduled_input::date_text(std::chrono::year_month_day{
      std::chrono::sys_days{scheduled_input::local_today(now)} - std::chrono::days{1}});
  // The day may have no cell: on the first of a month, yesterday belongs to the month before. The
  // check then has nothing to look at and is left out.
  if (calendar.find_id("calendar-day-" + yesterday)) {
    EXPECT_TRUE(pressed(calendar, "calendar-day-" + yesterday).empty()) << "days before today emit nothing";
  }
  EXPECT_FALSE(calendar.find_text("Mon").empty());

  w.send(ScheduleFormEvent{schedule_form_event::SetRepeatSwitch{RepeatSwitch::Repeat, true}});
  // The calendar belongs to the fixed-time mode, so switching to repeat closes it and does not
  // leave it open out of sight.
  EXPECT_FALSE(w.app.scheduled_input_editor->form.calendar_open);
  Probe<AppMessage> repeat = shown.show(*scheduled_editor_view(w.app, w.app, w.app, w.app, w.window, now));
  EXPECT_FALSE(repeat.find_text("Next send:").empty());
  EXPECT_FALSE(
      repeat.find_text("If the Agent stays busy, skip this round after 30 minutes or before the next round.")
          .empty());
  const auto send_now = repeat.find_id("schedule-send-now");
  ASSERT_TRUE(send_now);
  // The toggle reports the value the switch would change to, so true also shows that sending at
  // once is off by default. The message is only compared, not sent.
  EXPECT_EQ(repeat.toggle(*send_now), (Messages{ScheduleFormEvent{schedule_form_event::SetRepeatSwitch{
                                          RepeatSwitch::SendImmediately, true}}}));
}

}  // namespace
}  // namespace velbrin::scheduled_input
