/*
 * Draws the panel of scheduled records for one window and holds no state of its own: each call
 * reads the schedule, pane, workspace, catalog and agent state it is given and returns an element
 * tree. The session choices and the target index are built first and shared by the cards. For each
 * record a row is then worked out, holding the facts that depend on live sessions, and the card is
 * drawn from that row. Buttons and pickers change nothing here; they carry messages with the
 * record's id. An action that can't be used now mostly stays visible, with an empty message in
 * place of a real one.
 */
#include "scheduled_input/scheduled_panel_view.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/unicode_text.h"
#include "icons/icon_set.h"
#include "scheduled_input/form_mappers.h"
#include "scheduled_input/local_time.h"
#include "scheduled_input/messages.h"
#include "scheduled_input/scheduled_binding.h"
#include "scheduled_input/scheduled_task_open.h"
#include "scheduled_input/scheduled_widgets.h"
#include "scheduled_view/scheduled_input_groups.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "stores/repeat_plan_rules.h"
#include "stores/scheduled_project.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::scheduled_input {

namespace {

using State = stores::ScheduledInputState;
using stores::ScheduledInput;
using Palette = theme::ThemeTokens;

constexpr std::int64_t kHourMs = 3'600'000;

// Takes the English wording itself as the lookup key, so callers pass fixed literals. Text that
// comes from a record, such as an error or a target label, goes through localized_text instead.
std::string tr(std::string_view english) { return ui_text::fixed_text(english); }

// The label is a view of untranslated English, so it must point at a literal; card() translates it
// when it draws the badge.
struct StateLook {
  std::string_view label;
  theme::ThemeSlot colour;
};

// Picks the badge for a record. The state alone decides, except that a cancelled record reads
// "Stopped" when it has a repeat plan and "Cancelled" when it was a single send.
StateLook state_look(const ScheduledInput& record) {
  switch (record.state) {
    case State::Scheduled:
      return {"Scheduled", theme::ThemeSlot::accent};
    case State::WaitingForAgent:
      return {"Waiting for Agent", theme::ThemeSlot::warning};
    case State::Sending:
      return {"Sending", theme::ThemeSlot::accent};
    case State::Sent:
      return {"Sent", theme::ThemeSlot::success};
    case State::Cancelled:
      return {record.repeat ? "Stopped" : "Cancelled", theme::ThemeSlot::text_muted};
    case State::NeedsAttention:
      return {"Needs attention", theme::ThemeSlot::warning};
    case State::Paused:
      return {"Paused", theme::ThemeSlot::text_muted};
    // Leaves the switch for the return below it, which also gives the function a result on the
    // path after the switch. With no default case, a compiler can warn when a new state is left
    // out.
    case State::Skipped:
      break;
  }
  return {"Skipped", theme::ThemeSlot::text_muted};
}

// Builds the card's time line. A paused record returns early and shows no instant, because its
// next send is only set on resume. Otherwise the caption and the instant are chosen separately,
// and due_at_ms is the instant unless a one-off has been sent.
std::string time_text(const ScheduledInput& record) {
  if (record.state == State::Paused) return tr("The next send is set when you resume.");
  std::string_view caption = "Scheduled for:";
  std::int64_t instant = record.due_at_ms;
  // The repeat test comes before the Sent test, so a plan gets "Next send:" or "Stopped at:" and
  // does not reach the "Sent at" wording. Both plan captions go with due_at_ms.
  if (record.repeat) {
    caption = record.state == State::Cancelled ? "Stopped at:" : "Next send:";
  } else if (record.state == State::Sent) {
    caption = "Sent at";
    // Falls back to the due time when no send time was recorded, so a sent one-off still has an
    // instant to show.
    instant = record.sent_at_ms.value_or(record.due_at_ms);
  }
  // A dash takes the place of an instant that can't be turned into text, which keeps the caption
  // from standing alone.
  return fmt::format("{} {}", tr(caption), scheduled_input::scheduled_time_text(instant).value_or("\u2014"));
}

// Uses hours only when the interval is a whole number of them, and minutes otherwise. 7,200,000 ms
// leaves no remainder and reads "Every 2 Hours"; 5,400,000 ms leaves 1,800,000 and reads "Every 90
// Minutes".
std::string interval_text(std::int64_t interval_ms) {
  if (interval_ms % kHourMs == 0)
    return fmt::format("{} {} {}", tr("Every"), interval_ms / kHourMs, tr("Hours"));
  // Integer division drops any part of a minute: 5,430,000 ms still reads as 90 minutes.
  return fmt::format("{} {} {}", tr("Every"), interval_ms / 60'000, tr("Minutes"));
}

runtime::AppElement small_text(std::string text, float size, element::Color colour) {
  return runtime::label(std::move(text), size, colour);
}

// Translates the caption itself, so pass the English key and not text that has been through tr().
// An empty message gives a button with no press action, which is how callers show an action that
// is not available.
runtime::AppElement text_button(std::string_view english, std::optional<runtime::AppMessage> message,
                                element::ButtonStyleFn style, std::string id) {
  return runtime::ui::button(runtime::ui::text(tr(english)).size(11).line_height(1.3f))
      .padding(element::Padding::symmetric(4, 10))
      .style(std::move(style))
      .on_press_maybe(std::move(message))
      .id(std::move(id));
}

// Shared by the bordered buttons on the cards and in the footer, so a colour changed here changes
// them all.
element::ButtonStyleFn bordered_style(const Palette& p) {
  return widget_style::chip_button_style(
      p.color(theme::ThemeSlot::bg_input), p.color(theme::ThemeSlot::text_disabled),
      p.color(theme::ThemeSlot::hover), p.color(theme::ThemeSlot::text_primary),
      p.color(theme::ThemeSlot::border), 4);
}

// Returns the controls for the right-hand end of the card's action row, chosen by the record's
// state. The result may be empty, and the caller adds the elements in the order given here.
std::vector<runtime::AppElement> state_actions(const ScheduledPanelRow& row,
                                               const std::vector<SessionChoice>& choices, const Palette& p) {
  const ScheduledInput& r = row.record;
  std::vector<runtime::AppElement> actions;
  // Used by active repeat plans and by paused records. It sends the same message as the "Cancel"
  // button of a one-off; only the caption and the element id differ.
  const auto stop = [&] {
    return text_button("Stop", CancelScheduledInput{r.id}, scheduled_ghost_style(p, 1),
                       "scheduled-stop-" + r.id);
  };
  switch (r.state) {
    case State::Scheduled:
    case State::WaitingForAgent:
      // Pausing is offered only for a record with a repeat plan. A one-off that is still waiting
      // can just be cancelled.
      if (r.repeat) {
        actions.push_back(
            text_button("Pause", PauseSchedulePlan{r.id}, bordered_style(p), "scheduled-pause-" + r.id));
        actions.push_back(stop());
      } else {
        actions.push_back(text_button("Cancel", CancelScheduledInput{r.id}, scheduled_ghost_style(p, 1),
                                      "scheduled-cancel-" + r.id));
      }
      break;
    case State::Paused:
      // With no session to pick, the picker is left out and only "Stop" remains; card() then adds
      // a line telling the user to open a session first.
      if (!choices.empty()) {
        // The labels keep the order of `choices`, and the same list goes to the message builder
        // below, so the shown entries and the choices they stand for must not be filtered or
        // sorted apart.
        std::vector<std::string> labels;
        for (const SessionChoice& choice : choices) labels.push_back(choice.label);
        actions.push_back(runtime::ui::pick_list(std::move(labels), std::nullopt)
                              .placeholder(tr("Choose a session to resume…"))
                              .size(12)
                              .on_select(schedule_resume_choice_message(r.id, choices))
                              .id("scheduled-resume-" + r.id));
      }
      actions.push_back(stop());
      break;
    case State::NeedsAttention:
      // A record that came from a repeat plan gets no retry button, since a missed round is not
      // replayed. card() explains this in a line of its own.
      if (!r.repeat_origin) {
        std::optional<runtime::AppMessage> retry;
        // The message is set only when the target was found. Without it the button is still drawn
        // but sends nothing, and the card says that the original session is closed.
        if (row.one_off_target_ready) retry = RetryScheduledInput{r.id};
        actions.push_back(
            text_button("Retry now", std::move(retry), bordered_style(p), "scheduled-retry-" + r.id));
      }
      break;
    // These states offer no controls here. They are listed by name instead of under a default, so
    // a new state has to be considered in this switch too.
    case State::Sending:
    case State::Sent:
    case State::Cancelled:
    case State::Skipped:
      break;
  }
  return actions;
}

// Lays out one record from top to bottom: header, location, time, text preview, plan counts, path,
// error, explanations, actions. Facts about live sessions come from `row`, so this function does
// no lookups of its own. Element ids end in the record's id, which keeps them distinct between
// cards as long as record ids are unique.
runtime::AppElement card(const ScheduledPanelRow& row, const std::vector<SessionChoice>& choices,
                         const Palette& p) {
  const ScheduledInput& r = row.record;
  const StateLook look = state_look(r);
  const element::Color state_colour = p.color(look.colour);
  const element::Color muted = p.color(theme::ThemeSlot::text_muted);

  std::vector<runtime::AppElement> header;
  // Prefers the project name and falls back to the record's target label. Filling the width pushes
  // the badge and the buttons to the right edge.
  header.push_back(small_text(row.project_context ? row.project_context->name : r.target_label, 13,
                              p.color(theme::ThemeSlot::text_primary))
                       .width(element::Length::fill()));
  header.push_back(runtime::ui::container(small_text(tr(look.label), 11, state_colour))
                       .padding(element::Padding::symmetric(4, 8))
                       .style(widget_style::tint_fill_style(state_colour, 1)));
  // The same flag sets the icon colour and the message, so a greyed icon goes with a button that
  // does nothing.
  std::optional<runtime::AppMessage> open;
  if (row.session_openable) open = ResumeTaskSession{r.id};
  runtime::AppElement open_button =
      runtime::ui::button(
          runtime::ui::container(icons::external_link_icon<runtime::AppMessage>(
                                     p.color(row.session_openable ? theme::ThemeSlot::text_secondary
                                                                  : theme::ThemeSlot::text_disabled),
                                     16))
              .width(28)
              .height(28)
              .center())
          .padding(0)
          .style(scheduled_ghost_style(p, 1))
          .on_press_maybe(std::move(open))
          .id("scheduled-open-" + r.id);
  header.push_back(shared_widgets::attach_tooltip(
      std::move(open_button), row.session_open ? "Switch to session" : "Open task session", p, 1));
  // The remove button uses the same test as the "Clear finished" count, so the number in the
  // footer equals the number of cards that carry this button.
  if (stores::is_finished(r)) {
    runtime::AppElement remove =
        runtime::ui::button(small_text("\u00d7", 18, muted))
            .padding(element::Padding::symmetric(0, 6))
            .style(widget_style::hover_fill_button_style(
                element::with_alpha(p.color(theme::ThemeSlot::error), 0.45f), muted, 4))
            .on_press(RemoveScheduledRecord{r.id})
            .id("scheduled-remove-" + r.id);
    header.push_back(shared_widgets::attach_tooltip(std::move(remove), "Remove task record", p, 1));
  }

  std::vector<runtime::AppElement> parts;
  parts.push_back(runtime::ui::row(std::move(header)).spacing(8).align_y(element::Align::center));
  const std::string location =
      row.project_context ? ui_text::localized_text(stores::scheduled_project_label(*row.project_context))
                          : ui_text::localized_text(r.target_label);
  parts.push_back(small_text(fmt::format("{} · {} · {}", scheduled_input::agent_display_name(r.tool),
                                         location, tr(r.submit ? "Send and run" : "Insert only")),
                             11, p.color(theme::ThemeSlot::text_secondary)));
  parts.push_back(small_text(row.time_text, 11, state_colour).id("scheduled-time-" + r.id));
  // The card shows at most 120 characters of the text with its line breaks folded away; the
  // tooltip built next holds the full text as it was stored.
  runtime::AppElement preview =
      runtime::ui::container(
          small_text(preview_text(r.text, 120), 12, p.color(theme::ThemeSlot::text_primary)))
          .width(element::Length::fill())
          .padding(12)
          .style(widget_style::panel_card_style(p.color(theme::ThemeSlot::bg_elevated),
                                                p.color(theme::ThemeSlot::border_subtle), 1));
  runtime::AppElement whole =
      runtime::ui::container(small_text(r.text, 12, p.color(theme::ThemeSlot::text_primary)))
          .max_width(500)
          .padding(12)
          .style(widget_style::plain_card_style(p.color(theme::ThemeSlot::bg_surface),
                                                p.color(theme::ThemeSlot::border), 1, 8));
  parts.push_back(
      runtime::ui::tooltip(std::move(preview), std::move(whole), element::TooltipPosition::bottom, 5, 0));
  // A plan shows its interval and counters, while a record of one round of a plan gets only a
  // short note. A plain one-off matches neither branch and adds no line.
  if (r.repeat) {
    parts.push_back(
        small_text(fmt::format("{} · {} {} · {} {}", interval_text(r.repeat->interval_ms), tr("Sent rounds:"),
                               r.repeat->sent_count, tr("Skipped rounds:"), r.repeat->skipped_count),
                   11, muted));
    // Only plans reach this line. A sent one-off already has its send time in the time line above.
    if (row.last_sent_text)
      parts.push_back(small_text(fmt::format("{} {}", tr("Last sent:"), *row.last_sent_text), 11, muted));
  } else if (r.repeat_origin) {
    parts.push_back(small_text(tr("Repeat delivery record"), 11, muted));
  }
  parts.push_back(small_text(
      row.project_context ? row.project_context->path : tr("Project path was not recorded"), 11, muted));
  if (r.last_error)
    parts.push_back(
        small_text(ui_text::localized_text(*r.last_error), 11, p.color(theme::ThemeSlot::warning)));
  // Appends to `parts` at once, so the order of the calls below is the order of the lines on the
  // card. More than one of them can show.
  const auto explain = [&](bool shown, std::string_view english) {
    if (shown) parts.push_back(small_text(tr(english), 11, muted));
  };
  // This case and the next can't both apply, because they test repeat_origin in opposite ways. Its
  // condition also matches the one that leaves "Retry now" without a message, so the two should
  // change together.
  explain(r.state == State::NeedsAttention && !r.repeat_origin && !row.one_off_target_ready,
          "The original session is closed. Open the project to create a new schedule.");
  explain(r.state == State::NeedsAttention && r.repeat_origin.has_value(),
          "This round will not be replayed. Resume the plan for future rounds.");
  explain(!row.session_openable, "Session ID was not recorded.");
  // Stands in for the resume picker, which state_actions() leaves out under the same condition.
  explain(r.state == State::Paused && choices.empty(),
          "Open an Agent session, then choose it to resume this plan.");

  std::vector<runtime::AppElement> action_row;
  // A path made only of white space counts as no path. The picker then gives way to a button with
  // the same caption and id but no message, so the row keeps its shape.
  if (row.project_context && !trim_unicode_white_space(row.project_context->path).empty()) {
    // The names and the agent kinds are two separate lists in the same order; add or move an entry
    // in both. The selection is passed as empty on each draw, so the placeholder shows and not an
    // earlier choice.
    action_row.push_back(runtime::ui::pick_list({"Claude Code", "Codex", "OpenCode"}, std::nullopt)
                             .placeholder(tr("Open project with…"))
                             .size(11)
                             .on_select(schedule_open_with_message(
                                 r.id, {session::AgentKind::ClaudeCode, session::AgentKind::Codex,
                                        session::AgentKind::OpenCode}))
                             .id("scheduled-open-with-" + r.id));
  } else {
    action_row.push_back(
        text_button("Open project with…", std::nullopt, bordered_style(p), "scheduled-open-with-" + r.id));
  }
  // The flexible gap keeps the project picker on the left and moves the state's own controls to
  // the right.
  action_row.push_back(runtime::ui::horizontal_space());
  for (runtime::AppElement& action : state_actions(row, choices, p)) action_row.push_back(std::move(action));
  parts.push_back(runtime::ui::row(std::move(action_row)).spacing(8).align_y(element::Align::center));

  return runtime::ui::container(runtime::ui::column(std::move(parts)).spacing(8))
      .width(element::Length::fill())
      .padding(12)
      .style(widget_style::plan_card_style(p, 1, r.state == State::NeedsAttention))
      .id("scheduled-card-" + r.id);
}

// Builds the scrolling part of the panel: a short hint when there are no records, otherwise the
// non-empty groups, each with a heading and its cards.
runtime::AppElement body(const schedule_state::ScheduledInputState& schedule,
                         const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                         const catalog_state::ProjectCatalogState& catalog,
                         const agent_state::AgentsState& agents, const std::vector<SessionChoice>& choices,
                         const Palette& p) {
  if (schedule.scheduled_inputs.empty()) {
    return runtime::ui::container(
               runtime::ui::column(
                   small_text(tr("No scheduled input"), 16, p.color(theme::ThemeSlot::text_primary)),
                   small_text(tr("Open an Agent's session menu to schedule your first message."), 12,
                              p.color(theme::ThemeSlot::text_muted)))
                   .spacing(8)
                   .align_x(element::Align::center))
        .width(element::Length::fill())
        .padding(element::Padding::symmetric(64, 16))
        .center();
  }
  // Each record's pane is looked up once for all the cards.
  const agents::TargetIndex targets(panes, workspace, schedule.scheduled_inputs);
  std::vector<runtime::AppElement> groups;
  // The group number selects both the members and the title, so this bound, the grouping function
  // and the title table must agree. Group 0 is the one whose heading gets the warning colour.
  for (int group = 0; group < 4; ++group) {
    // The members are pointers to records, not copies, so the schedule's list must not change
    // while the cards are being built.
    const std::vector<const ScheduledInput*> members =
        scheduled_view::scheduled_input_group(schedule.scheduled_inputs, group);
    // Skipping here, before the heading is added, keeps a title with a count of zero off the
    // panel.
    if (members.empty()) continue;
    std::vector<runtime::AppElement> items;
    items.push_back(small_text(
        fmt::format("{} · {}", tr(scheduled_view::kScheduledInputGroupTitles[group]), members.size()), 10,
        p.color(group == 0 ? theme::ThemeSlot::warning : theme::ThemeSlot::text_secondary)));
    for (const ScheduledInput* record : members)
      items.push_back(
          card(scheduled_panel_row(panes, workspace, catalog, agents, targets, *record), choices, p));
    groups.push_back(runtime::ui::column(std::move(items)).spacing(8));
  }
  return runtime::ui::column(std::move(groups)).spacing(16).padding(16);
}

}  // namespace

// Works in one pass. White space is only remembered, and a single space is written when the next
// visible character arrives, so leading and trailing runs vanish: "  a \n b " becomes "a b". The
// limit applies to the collapsed text and the ellipsis comes on top of it: "ab  cde" with n = 3
// collapses to "ab cde" and returns "ab " followed by "…".
std::string preview_text(std::string_view text, std::size_t n) {
  std::string joined;
  std::size_t pos = 0;
  bool pending_space = false;
  while (pos < text.size()) {
    std::size_t length = 1;
    const char32_t c = utf8_decode_at(text, pos, length);
    if (is_unicode_white_space(c)) {
      // While nothing has been written yet the flag stays false, which is what drops white space
      // at the start.
      pending_space = !joined.empty();
    } else {
      if (pending_space) joined += ' ';
      pending_space = false;
      // Copies the character's original bytes, so the text is not encoded again.
      joined.append(text.substr(pos, length));
    }
    pos += length;
  }
  if (utf8_char_count(joined) <= n) return joined;
  // Turns the character count into a byte offset before cutting. Cutting at byte n could split a
  // character that takes several bytes.
  return joined.substr(0, utf8_offset_of_char(joined, n)) + "\u2026";
}

// Gathers what the card needs from the live state. The record is copied into the row, so the row
// does not depend on the schedule's list after it is built. `targets` must cover this record;
// body() builds it from the whole list.
ScheduledPanelRow scheduled_panel_row(const runtime::PanesState& panes,
                                      const runtime::WorkspaceState& workspace,
                                      const catalog_state::ProjectCatalogState& catalog,
                                      const agent_state::AgentsState& agents,
                                      const agents::TargetIndex& targets, const ScheduledInput& record) {
  ScheduledPanelRow row{record, time_text(record)};
  const agents::TargetMatch target = targets.ready(record);
  row.project_context = record.project;
  // A project stored in the record wins. Only when there is none, and the target pane was found,
  // is it worked out from that pane; otherwise it stays empty and the card says that the path was
  // not recorded.
  if (!row.project_context && target.found)
    row.project_context = scheduled_input::scheduled_project_for_session(panes, catalog, target.pane);
  if (record.sent_at_ms) row.last_sent_text = scheduled_input::scheduled_time_text(*record.sent_at_ms);
  const scheduled_input::TaskSession session =
      scheduled_input::resolve_task_session(panes, workspace, catalog, agents, targets, record);
  // A live pane counts as both open and openable. Other outcomes, apart from the one without
  // context, are openable only, and this difference picks the tooltip between "Switch to session"
  // and "Open task session".
  row.session_open = std::holds_alternative<scheduled_input::task_session::LivePane>(session);
  row.session_openable = !std::holds_alternative<scheduled_input::task_session::NoContext>(session);
  // Needs all three: not a plan, not a round of a plan, and a pane that was found. It does not
  // look at the state, so callers test for NeedsAttention themselves.
  row.one_off_target_ready = !record.repeat && !record.repeat_origin && target.found;
  return row;
}

std::optional<runtime::AppElement> scheduled_panel_view(
    const schedule_state::ScheduledInputState& schedule, const runtime::PanesState& panes,
    const runtime::WorkspaceState& workspace, const catalog_state::ProjectCatalogState& catalog,
    const agent_state::AgentsState& agents, const runtime::LookState& look, runtime::WindowId window) {
  // Comes first, so windows that don't show the panel do none of the work below.
  if (schedule.scheduled_panel_window != window) return std::nullopt;
  const Palette& p = look.theme;
  // Worked out once for the whole panel, as each paused card offers the same sessions.
  const std::vector<SessionChoice> choices = scheduled_input::scheduled_session_choices(panes, workspace);
  // Paused records and those needing attention are left out here but are part of the total. With
  // two scheduled, one paused and one sent, the summary reads Total 4 and Upcoming 2.
  const auto upcoming = std::ranges::count_if(schedule.scheduled_inputs, [](const ScheduledInput& r) {
    return r.state == State::Scheduled || r.state == State::WaitingForAgent || r.state == State::Sending;
  });
  const auto finished = std::ranges::count_if(schedule.scheduled_inputs, stores::is_finished);

  runtime::AppElement title =
      runtime::ui::column(small_text(tr("Scheduled input"), 20, p.color(theme::ThemeSlot::text_primary)),
                          small_text(fmt::format("{} · {}    {} · {}", tr("Total"),
                                                 schedule.scheduled_inputs.size(), tr("Upcoming"), upcoming),
                                     12, p.color(theme::ThemeSlot::text_muted))
                              .id("scheduled-summary"))
          .spacing(4);
  runtime::AppElement header = runtime::ui::row(std::move(title), runtime::ui::horizontal_space(),
                                                dialog_close_button(CloseSchedulePanel{}, p, 1))
                                   .padding(16);
  // With nothing to clear the button stays in place, shows a count of 0 and has no message.
  std::optional<runtime::AppMessage> clear;
  if (finished > 0) clear = ClearFinishedScheduledInputs{};
  runtime::AppElement clear_button =
      runtime::ui::button(runtime::ui::text(fmt::format("{} ({})", tr("Clear finished"), finished))
                              .size(12)
                              .line_height(1.3f))
          .padding(element::Padding::symmetric(8, 12))
          .style(bordered_style(p))
          .on_press_maybe(std::move(clear))
          .id("scheduled-clear");
  runtime::AppElement clear_tip =
      runtime::ui::container(small_text(tr("Clear finished records. Active and paused plans stay."), 11,
                                        p.color(theme::ThemeSlot::text_primary)))
          .padding(8)
          .style(widget_style::rounded_fill_style(p.color(theme::ThemeSlot::bg_overlay), 1));
  // An error, when there is one, goes in first and so sits above the buttons. The footer lies
  // outside the scrolling area, which keeps the error in view however long the list is.
  std::vector<runtime::AppElement> footer;
  if (schedule.schedule_error)
    footer.push_back(
        small_text(ui_text::localized_text(*schedule.schedule_error), 12, p.color(theme::ThemeSlot::error))
            .id("scheduled-error"));
  footer.push_back(
      runtime::ui::row(runtime::ui::tooltip(std::move(clear_button), std::move(clear_tip),
                                            element::TooltipPosition::top, 5, 0),
                       runtime::ui::horizontal_space(),
                       runtime::ui::button(runtime::ui::text(tr("Close")).size(12).line_height(1.3f))
                           .padding(element::Padding::symmetric(8, 16))
                           .style(bordered_style(p))
                           .on_press(CloseSchedulePanel{})
                           .id("scheduled-panel-close"))
          .spacing(8));
  // Only the body scrolls, between a fixed header and footer. The close message is handed to the
  // dialog card as well as to the two close buttons, so these ways out all go through the same
  // message.
  return scheduled_dialog_card(
      std::move(header),
      runtime::ui::scrollable(body(schedule, panes, workspace, catalog, agents, choices, p))
          .height(element::Length::fill()),
      runtime::ui::column(std::move(footer)).spacing(8).padding(16), {660, 720}, "scheduled-panel",
      CloseSchedulePanel{}, p);
}

}  // namespace velbrin::scheduled_input
