#include "scheduled_input/scheduled_editor_view.h"

#include <fmt/format.h>

#include "base/unicode_text.h"
#include "pane_table/session_token.h"
#include "panes/session_lists.h"
#include "scheduled_input/form_mappers.h"
#include "scheduled_input/local_time.h"
#include "scheduled_input/messages.h"
#include "scheduled_input/schedule_form_rules.h"
#include "scheduled_input/schedule_time.h"
#include "scheduled_input/scheduled_binding.h"
#include "scheduled_input/scheduled_widgets.h"
#include "shared_widgets/chips.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "stores/scheduled_project.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/input_styles.h"

namespace velbrin::scheduled_input {

namespace {

using namespace std::chrono;
namespace form_event = schedule_form_event;
using scheduled_input::LocalDate;
using Palette = theme::ThemeTokens;

constexpr std::string_view kTargetChanged =
    "The target session changed. Reopen this dialog from the intended session.";

runtime::AppMessage form_message(ScheduleFormEditEvent event) { return ScheduleFormEvent{std::move(event)}; }

runtime::AppElement text_line(std::string_view english, float size, element::Color colour) {
  return runtime::fixed_label(english, size, colour);
}

runtime::AppElement quick_chip(std::string_view label, bool selected, ScheduleFormEditEvent event,
                               const Palette& p) {
  return shared_widgets::schedule_quick_chip<runtime::AppMessage>(std::string(label), selected,
                                                                  form_message(std::move(event)), p, 1);
}

runtime::AppElement unit_list(bool hours) {
  return runtime::ui::pick_list({ui_text::repeat_unit_label(ui_text::RepeatUnit::minutes),
                                 ui_text::repeat_unit_label(ui_text::RepeatUnit::hours)},
                                hours ? 1u : 0u)
      .size(12)
      .on_select(schedule_value_message());
}

runtime::AppElement check(std::string_view label, bool checked,
                          element::InlineFunction<runtime::AppMessage(bool)> toggle, std::string id) {
  return runtime::ui::checkbox(ui_text::fixed_text(label), checked)
      .size(12)
      .line_height(1.3f)
      .on_toggle(std::move(toggle))
      .id(std::move(id));
}

runtime::AppElement target_card(const ScheduleEditorModel& model, const Palette& p) {
  std::vector<runtime::AppElement> lines;
  lines.push_back(runtime::label(model.project ? model.project->name : model.session_label, 13,
                                 p.color(theme::ThemeSlot::text_primary)));
  lines.push_back(runtime::label(model.agent_label + " · " + model.session_label, 11,
                                 p.color(theme::ThemeSlot::text_secondary)));
  if (model.project) {
    lines.push_back(
        runtime::label(stores::scheduled_project_label(*model.project) + " · " + model.project->path, 11,
                       p.color(theme::ThemeSlot::text_muted)));
  }
  return runtime::ui::container(runtime::ui::column(std::move(lines)).spacing(4))
      .width(element::Length::fill())
      .padding(12)
      .style(widget_style::panel_card_style(p.color(theme::ThemeSlot::bg_elevated),
                                            p.color(theme::ThemeSlot::border_subtle), 1));
}

runtime::AppElement calendar_card(const schedule_state::ScheduleForm& form, LocalDate today,
                                  const Palette& p) {
  std::vector<runtime::AppElement> rows;
  rows.push_back(runtime::ui::row(runtime::ui::button(runtime::ui::text("\u2039").size(11))
                                      .on_press(form_message(form_event::MoveCalendar{-1}))
                                      .id("calendar-previous"),
                                  runtime::ui::text(scheduled_input::month_text(form.calendar_month))
                                      .size(10)
                                      .width(element::Length::fill())
                                      .text_align_x(element::Align::center),
                                  runtime::ui::button(runtime::ui::text("\u203a").size(11))
                                      .on_press(form_message(form_event::MoveCalendar{+1}))
                                      .id("calendar-next"))
                     .align_y(element::Align::center));
  std::vector<runtime::AppElement> names;
  for (const std::string_view day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"})
    names.push_back(text_line(day, 9, p.color(theme::ThemeSlot::text_muted))
                        .width(element::Length::fill_portion(1))
                        .text_align_x(element::Align::center));
  rows.push_back(runtime::ui::row(std::move(names)));
  std::vector<runtime::AppElement> week;
  for (const std::optional<LocalDate>& cell : scheduled_input::calendar_cells(form.calendar_month)) {
    if (!cell) {
      week.push_back(runtime::ui::space(element::Length::fill_portion(1), element::Length::shrink()));
    } else {
      const bool past = sys_days{*cell} < sys_days{today};
      const bool chosen = *cell == form.date;
      const element::Color colour = past                          ? p.color(theme::ThemeSlot::text_disabled)
                                    : (*cell == today && !chosen) ? p.color(theme::ThemeSlot::accent)
                                                                  : p.color(theme::ThemeSlot::text_primary);
      std::optional<runtime::AppMessage> pick;
      if (!past) {
        pick = form_message(form_event::PickDate{
            static_cast<int>(cell->year()), static_cast<std::uint8_t>(static_cast<unsigned>(cell->month())),
            static_cast<std::uint8_t>(static_cast<unsigned>(cell->day()))});
      }
      week.push_back(
          runtime::ui::button(runtime::ui::text(fmt::format("{}", static_cast<unsigned>(cell->day())))
                                  .size(10)
                                  .color(colour)
                                  .width(element::Length::fill())
                                  .text_align_x(element::Align::center))
              .width(element::Length::fill_portion(1))
              .style(widget_style::selectable_button_style(p.color(theme::ThemeSlot::accent), colour,
                                                           p.color(theme::ThemeSlot::hover), colour, 4,
                                                           chosen))
              .on_press_maybe(std::move(pick))
              .id(fmt::format("calendar-day-{}", scheduled_input::date_text(*cell))));
    }
    if (week.size() == 7) rows.push_back(runtime::ui::row(std::exchange(week, {})));
  }
  return runtime::ui::container(runtime::ui::column(std::move(rows)).spacing(2))
      .max_width(320)
      .padding(4)
      .style(widget_style::panel_card_style(p.color(theme::ThemeSlot::bg_surface),
                                            p.color(theme::ThemeSlot::border_subtle), 1));
}

runtime::AppElement when_section(const schedule_state::ScheduledInputEditor& editor,
                                 const ScheduleEditorModel& model, LocalDate today, const Palette& p) {
  const schedule_state::ScheduleForm& form = editor.form;
  std::vector<runtime::AppElement> items;
  runtime::AppElement mode =
      runtime::ui::row(shared_widgets::schedule_choice_chip<runtime::AppMessage>(
                           "Once", !form.repeat, schedule_repeat_chip_message(false), p, 1),
                       shared_widgets::schedule_choice_chip<runtime::AppMessage>(
                           "Repeat", form.repeat, schedule_repeat_chip_message(true), p, 1))
          .width(200);
  items.push_back(runtime::ui::row(numbered_step_heading("2", "When", p, 1), runtime::ui::horizontal_space(),
                                   std::move(mode))
                      .align_y(element::Align::center));
  if (!form.repeat) {
    items.push_back(
        runtime::ui::row(shared_widgets::schedule_choice_chip<runtime::AppMessage>(
                             "After a delay", !form.at_time, schedule_timing_chip_message(false), p, 1),
                         shared_widgets::schedule_choice_chip<runtime::AppMessage>(
                             "At a specific time", form.at_time, schedule_timing_chip_message(true), p, 1)));
    items.push_back(
        runtime::ui::row(quick_chip("10 min", scheduled_input::delay_preset_selected(form, 10),
                                    form_event::DelayPreset{10}, p),
                         quick_chip("30 min", scheduled_input::delay_preset_selected(form, 30),
                                    form_event::DelayPreset{30}, p),
                         quick_chip("1 hour", scheduled_input::delay_preset_selected(form, 60),
                                    form_event::DelayPreset{60}, p),
                         quick_chip("Tomorrow 02:00", scheduled_input::tomorrow_preset_selected(form, today),
                                    form_event::TomorrowNight{}, p))
            .spacing(8));
    if (!form.at_time) {
      items.push_back(runtime::ui::row(number_stepper_field(form.delay_text, ScheduleField::Delay, p, 1),
                                       unit_list(form.delay_in_hours),
                                       text_line("from now", 12, p.color(theme::ThemeSlot::text_secondary)))
                          .spacing(8)
                          .align_y(element::Align::center));
    } else {
      runtime::AppElement date_button =
          runtime::ui::button(runtime::label(scheduled_input::date_text(form.date) + " \u25be", 12,
                                             p.color(theme::ThemeSlot::text_primary)))
              .style(shared_widgets::palette_choice_chip_style(p, 1, form.calendar_open))
              .on_press(form_message(form_event::ToggleCalendar{}))
              .id("schedule-date");
      items.push_back(runtime::ui::row(shared_widgets::schedule_day_chip<runtime::AppMessage>(
                                           "Today", form_message(form_event::PickToday{}), p, 1),
                                       shared_widgets::schedule_day_chip<runtime::AppMessage>(
                                           "Tomorrow", form_message(form_event::PickTomorrow{}), p, 1),
                                       std::move(date_button))
                          .spacing(8));
      items.push_back(runtime::ui::row(number_stepper_field(form.hour_text, ScheduleField::Hour, p, 1),
                                       runtime::ui::text(":").size(16),
                                       number_stepper_field(form.minute_text, ScheduleField::Minute, p, 1),
                                       text_line("24-hour time", 11, p.color(theme::ThemeSlot::text_muted)))
                          .spacing(8)
                          .align_y(element::Align::center));
      if (form.calendar_open) items.push_back(calendar_card(form, today, p));
    }
  } else {
    items.push_back(
        runtime::ui::row(quick_chip("1 hour interval", scheduled_input::repeat_preset_selected(form, 60),
                                    form_event::RepeatPreset{60}, p),
                         quick_chip("3 hours", scheduled_input::repeat_preset_selected(form, 180),
                                    form_event::RepeatPreset{180}, p),
                         quick_chip("6 hours", scheduled_input::repeat_preset_selected(form, 360),
                                    form_event::RepeatPreset{360}, p),
                         quick_chip("24 hours", scheduled_input::repeat_preset_selected(form, 1440),
                                    form_event::RepeatPreset{1440}, p))
            .spacing(8));
    items.push_back(runtime::ui::row(text_line("Every", 12, p.color(theme::ThemeSlot::text_secondary)),
                                     number_stepper_field(form.interval_text, ScheduleField::Interval, p, 1),
                                     unit_list(form.interval_in_hours))
                        .spacing(8)
                        .align_y(element::Align::center));
    items.push_back(check("Send once immediately after creation", form.send_now, schedule_switch_message(),
                          "schedule-send-now"));
    items.push_back(text_line("Repeats at a fixed interval until you pause or stop it.", 11,
                              p.color(theme::ThemeSlot::text_muted)));
  }
  if (model.validation_error)
    items.push_back(runtime::label(ui_text::localized_text(*model.validation_error), 12,
                                   p.color(theme::ThemeSlot::error)));
  return runtime::ui::column(std::move(items)).spacing(8);
}

runtime::AppElement behaviour_section(const schedule_state::ScheduledInputEditor& editor, const Palette& p) {
  const auto set_submit = [](bool on) { return runtime::AppMessage(SetScheduleSubmit{on}); };
  runtime::AppElement cards =
      runtime::ui::row(
          shared_widgets::schedule_option_card<runtime::AppMessage>(
              "Send and run", "Insert text, then press Enter", editor.submit, set_submit(true), p, 1),
          shared_widgets::schedule_option_card<runtime::AppMessage>(
              "Insert only", "Leave the text for review", !editor.submit, set_submit(false), p, 1))
          .spacing(8);
  runtime::AppElement wait = check(
      "Wait until Agent is waiting", editor.wait_for_ready,
      [](bool on) { return runtime::AppMessage(SetScheduleWaitForReady{on}); }, "schedule-wait");
  runtime::AppElement help =
      !editor.wait_for_ready ? text_line("Send at the scheduled time, even while the Agent is busy.", 11,
                                         p.color(theme::ThemeSlot::warning))
      : editor.form.repeat
          ? text_line("If the Agent stays busy, skip this round after 30 minutes or before the next round.",
                      11, p.color(theme::ThemeSlot::text_muted))
          : text_line("If the Agent is busy, wait up to 30 minutes for it to become ready.", 11,
                      p.color(theme::ThemeSlot::text_muted));
  return runtime::ui::column(numbered_step_heading("3", "Send behavior", p, 1), std::move(cards),
                             std::move(wait), std::move(help))
      .spacing(8);
}

runtime::AppElement footer(const schedule_state::ScheduledInputEditor& editor,
                           const ScheduleEditorModel& model, const Palette& p) {
  runtime::AppElement value =
      model.preview ? runtime::label(*model.preview, 13, p.color(theme::ThemeSlot::accent))
                    : text_line("Choose a valid date and time", 13, p.color(theme::ThemeSlot::text_muted));
  std::optional<runtime::AppMessage> create;
  if (model.can_create) create = SaveScheduledInput{};
  runtime::AppElement create_button =
      runtime::ui::button(runtime::fixed_button_label("Create schedule", 12))
          .padding(element::Padding::symmetric(8, 16))
          .style(widget_style::contrast_chip_style(
              p.color(theme::ThemeSlot::bg_elevated), p.color(theme::ThemeSlot::text_disabled),
              p.color(theme::ThemeSlot::accent), p.color(theme::ThemeSlot::accent_hover), 1))
          .on_press_maybe(std::move(create))
          .id("schedule-create");
  runtime::AppElement cancel =
      runtime::ui::button(text_line("Cancel", 12, p.color(theme::ThemeSlot::text_muted)))
          .padding(element::Padding::symmetric(8, 12))
          .style(scheduled_ghost_style(p, 1))
          .on_press(CloseScheduleEditor{})
          .id("schedule-cancel");
  return runtime::ui::column(
             text_line(editor.form.repeat ? "Next send:" : "Scheduled for:", 11,
                       p.color(theme::ThemeSlot::text_secondary)),
             std::move(value),
             text_line("Keep Velbrin running and this session open until delivery.", 11,
                       p.color(theme::ThemeSlot::text_muted)),
             runtime::ui::row(
                 text_line("Ctrl/Cmd+Enter to schedule", 11, p.color(theme::ThemeSlot::text_muted)),
                 runtime::ui::horizontal_space(), std::move(cancel), std::move(create_button))
                 .spacing(8)
                 .align_y(element::Align::center))
      .spacing(8)
      .padding(16);
}

}  // namespace

ScheduleEditorModel schedule_editor_model(const schedule_state::ScheduledInputState& schedule,
                                          const runtime::PanesState& panes,
                                          const catalog_state::ProjectCatalogState& catalog,
                                          std::int64_t now_ms) {
  ScheduleEditorModel model{"Agent", "Session unavailable"};
  if (!schedule.scheduled_input_editor) return model;
  const schedule_state::ScheduledInputEditor& editor = *schedule.scheduled_input_editor;
  const pane_table::PaneSession* session = panes.panes.find(editor.pane);
  const bool matches = session && pane_table::session_token(*session) == editor.session_token;
  if (matches) {
    model.agent_label = std::string(panes::session_kind_name(session->kind));
    model.session_label = scheduled_input::session_project_label(*session);
    model.project = scheduled_input::scheduled_project_for_session(panes, catalog, editor.pane);
  }
  model.shown_error = editor.error;
  if (!model.shown_error && !matches) model.shown_error = std::string(kTargetChanged);
  const auto due = scheduled_input::validate_schedule_time(editor.form, now_ms);
  if (due) {
    model.due_at_ms = *due;
    model.preview = scheduled_input::scheduled_preview_text(*due);
  } else {
    model.validation_error = due.error();
  }
  model.can_create = !trim_unicode_white_space(editor.instruction.text).empty() && due && matches &&
                     agents::pane_can_receive_input(panes, editor.pane);
  return model;
}

std::optional<runtime::AppElement> scheduled_editor_view(const schedule_state::ScheduledInputState& schedule,
                                                         const runtime::PanesState& panes,
                                                         const catalog_state::ProjectCatalogState& catalog,
                                                         const runtime::LookState& look,
                                                         runtime::WindowId window) {
  return scheduled_editor_view(schedule, panes, catalog, look, window, scheduled_input::unix_now_ms());
}

std::optional<runtime::AppElement> scheduled_editor_view(const schedule_state::ScheduledInputState& schedule,
                                                         const runtime::PanesState& panes,
                                                         const catalog_state::ProjectCatalogState& catalog,
                                                         const runtime::LookState& look,
                                                         runtime::WindowId window, std::int64_t now_ms) {
  if (!schedule.scheduled_input_editor || schedule.scheduled_input_editor->window != window)
    return std::nullopt;
  const schedule_state::ScheduledInputEditor& editor = *schedule.scheduled_input_editor;
  const Palette& p = look.theme;
  const ScheduleEditorModel model = schedule_editor_model(schedule, panes, catalog, now_ms);
  const LocalDate today = scheduled_input::local_today(now_ms);

  runtime::AppElement title =
      runtime::ui::column(
          text_line("Schedule input", 20, p.color(theme::ThemeSlot::text_primary)),
          text_line("Send a message later to this session.", 12, p.color(theme::ThemeSlot::text_secondary)))
          .spacing(4);
  runtime::AppElement header =
      runtime::ui::column(runtime::ui::row(std::move(title), runtime::ui::horizontal_space(),
                                           dialog_close_button(CloseScheduleEditor{}, p, 1)),
                          target_card(model, p))
          .spacing(12)
          .padding(16);
  runtime::AppElement use_continue =
      runtime::ui::button(text_line("Use continue", 11, p.color(theme::ThemeSlot::text_muted)))
          .style(scheduled_ghost_style(p, 1))
          .on_press(UseContinuePreset{})
          .id("schedule-use-continue");
  runtime::AppElement instruction =
      runtime::content_editor(editor.instruction)
          .placeholder(ui_text::fixed_text("Enter the instruction to send to this Agent"))
          .size(13)
          .line_height(1.3f)
          .height(96)
          .padding(12)
          .style(widget_style::editor_style(p, 1))
          .on_edit(schedule_text_action_message())
          .id("scheduled-input-editor");
  std::vector<runtime::AppElement> sections;
  sections.push_back(
      runtime::ui::column(runtime::ui::row(numbered_step_heading("1", "Input", p, 1),
                                           runtime::ui::horizontal_space(), std::move(use_continue))
                              .align_y(element::Align::center),
                          std::move(instruction))
          .spacing(8));
  sections.push_back(when_section(editor, model, today, p));
  sections.push_back(behaviour_section(editor, p));
  if (model.shown_error)
    sections.push_back(
        runtime::label(ui_text::localized_text(*model.shown_error), 12, p.color(theme::ThemeSlot::error)));
  runtime::AppElement body =
      runtime::ui::scrollable(runtime::ui::column(std::move(sections)).spacing(16).padding(16))
          .height(element::Length::fill());

  return scheduled_dialog_card(std::move(header), std::move(body), footer(editor, model, p), {600, 780},
                               "scheduled-input-dialog", CloseScheduleEditor{}, p);
}

}  // namespace velbrin::scheduled_input
