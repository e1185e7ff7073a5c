/*
 * Changes the timing form one edit at a time and answers what the editor draws from it: the chosen
 * chips and the month grid. Time fields stay as text, and typed text is stored unchecked; stepping
 * a field is what reads, clamps and rewrites it. The current day comes in as a parameter, so
 * nothing here reads a clock. Edits that choose a date go through set_date, which keeps the
 * calendar on the month of the chosen day. Chip questions copy the form into a PresetChipForm and
 * leave the match to ui_rules.
 */
#include "scheduled_input/schedule_form_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "base/overloaded.h"
#include "ui_rules/form_rules.h"

namespace velbrin::scheduled_input {

namespace {

using namespace std::chrono;
namespace event = schedule_form_event;

// `base` stands in for text that cannot be read; `low` and `high` are inclusive limits for the
// stepped result.
struct FieldRange {
  std::int32_t base;
  std::int32_t low;
  std::int32_t high;
};

FieldRange field_range(ScheduleField field) {
  switch (field) {
    case ScheduleField::Delay:
      // The same limits hold whether the unit is minutes or hours. With empty text, a step of 5
      // gives 30 + 5 = 35.
      return {30, 1, 10080};
    case ScheduleField::Hour:
      return {2, 0, 23};
    case ScheduleField::Minute:
      return {0, 0, 59};
    case ScheduleField::Interval:
      return {3, 1, 10080};
  }
  // Reached only by a value outside the four enumerators.
  return {0, 0, 0};
}

// Returns a reference into `form`, so callers edit the field in place. Interval leaves the switch
// to share the final return, which also covers a value outside the enumeration.
std::string& field_text(schedule_state::ScheduleForm& form, ScheduleField field) {
  switch (field) {
    case ScheduleField::Delay:
      return form.delay_text;
    case ScheduleField::Hour:
      return form.hour_text;
    case ScheduleField::Minute:
      return form.minute_text;
    case ScheduleField::Interval:
      break;
  }
  return form.interval_text;
}

// The whole text as a signed 32-bit number with an optional sign; nothing else around it.
std::optional<std::int32_t> read_step_base(std::string_view text) {
  // std::from_chars takes a minus sign but no plus, so the plus is removed first. Without the
  // second test "+-5" would be read as -5.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters such as "12a". A number too large for 32 bits is an
  // error too, so the step then starts from the field's base.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void step_field(schedule_state::ScheduleForm& form, const event::Step& step) {
  const FieldRange range = field_range(step.field);
  std::string& text = field_text(form, step.field);
  // Widened to 64 bits so that a typed 2147483647 plus a step cannot overflow before the clamp.
  const std::int64_t base = read_step_base(text).value_or(range.base);
  // Clamps without wrapping or carrying: minute "58" stepped by 5 gives 63, stored as "59", and
  // the hour stays as it was.
  const std::int64_t value = std::clamp<std::int64_t>(base + step.amount, range.low, range.high);
  const bool clock = step.field == ScheduleField::Hour || step.field == ScheduleField::Minute;
  // Clock fields keep two digits, so hour "7" stepped by 1 becomes "08"; delays and intervals are
  // written without padding.
  text = clock ? fmt::format("{:02}", value) : fmt::format("{}", value);
}

// Sets both together so the calendar opens on the chosen day's month. `calendar_month` is kept at
// day 1, which exists in any month.
void set_date(schedule_state::ScheduleForm& form, LocalDate date) {
  form.date = date;
  form.calendar_month = date.year() / date.month() / day{1};
}

// Goes through a day count so that month and year ends carry: 31 December gives 1 January of the
// next year.
LocalDate tomorrow_of(LocalDate today) { return year_month_day{sys_days{today} + days{1}}; }

// Leaves `date` and `tomorrow` unset; tomorrow_preset_selected fills them in itself.
ui_rules::PresetChipForm chip_form(const schedule_state::ScheduleForm& form) {
  return {.interval_text = form.interval_text,
          .delay_text = form.delay_text,
          .hour_text = form.hour_text,
          .minute_text = form.minute_text,
          .interval_in_hours = form.interval_in_hours,
          .delay_in_hours = form.delay_in_hours,
          .repeat = form.repeat,
          .at_time = form.at_time};
}

std::array<std::uint32_t, 3> date_numbers(LocalDate date) {
  return {static_cast<std::uint32_t>(static_cast<int>(date.year())), static_cast<unsigned>(date.month()),
          static_cast<unsigned>(date.day())};
}

}  // namespace

// Sets the date and its calendar month; the other values are the defaults of ScheduleForm.
schedule_state::ScheduleForm new_schedule_form(LocalDate today) {
  schedule_state::ScheduleForm form;
  set_date(form, tomorrow_of(today));
  return form;
}

void apply_schedule_form_event(schedule_state::ScheduleForm& form, const ScheduleFormEditEvent& edit,
                               LocalDate today) {
  // One handler per alternative of the variant; an alternative added without a handler does not
  // compile.
  std::visit(Overloaded{
                 [&](const event::SetRepeatSwitch& set) {
                   // This switch shares the event with Repeat but changes nothing else, so an open
                   // calendar stays open.
                   if (set.which == RepeatSwitch::SendImmediately) {
                     form.send_now = set.on;
                     return;
                   }
                   form.repeat = set.on;
                   form.calendar_open = false;
                 },
                 [&](const event::RepeatPreset& preset) {
                   form.repeat = true;
                   // Whole hours are shown in hours: 180 becomes "3" with the hour unit, while 90
                   // stays "90" in minutes.
                   form.interval_in_hours = preset.minutes % 60 == 0;
                   form.interval_text =
                       fmt::format("{}", form.interval_in_hours ? preset.minutes / 60 : preset.minutes);
                   form.calendar_open = false;
                 },
                 [&](const event::SetAtTime& set) {
                   form.at_time = set.at_time;
                   form.calendar_open = false;
                 },
                 [&](const event::SetUnit& set) {
                   (form.repeat ? form.interval_in_hours : form.delay_in_hours) = set.unit == TimeUnit::Hours;
                 },
                 [&](const event::SetText& set) { field_text(form, set.field) = set.text; },
                 [&](const event::Step& step) { step_field(form, step); },
                 [&](const event::DelayPreset& preset) {
                   // Stays in minutes even for whole hours, so 60 is written as "60", unlike a
                   // repeat preset. `repeat` is left alone, and while it is on
                   // validate_schedule_time does not use the delay.
                   form.at_time = false;
                   form.delay_in_hours = false;
                   form.delay_text = fmt::format("{}", preset.minutes);
                   form.calendar_open = false;
                 },
                 [&](const event::TomorrowNight&) {
                   form.at_time = true;
                   set_date(form, tomorrow_of(today));
                   // Two digits, the same form step_field writes.
                   form.hour_text = "02";
                   form.minute_text = "00";
                   form.calendar_open = false;
                 },
                 [&](const event::PickToday&) {
                   set_date(form, today);
                   form.calendar_open = false;
                 },
                 [&](const event::PickTomorrow&) {
                   set_date(form, tomorrow_of(today));
                   form.calendar_open = false;
                 },
                 [&](const event::ToggleCalendar&) { form.calendar_open = !form.calendar_open; },
                 [&](const event::MoveCalendar& move) {
                   // Shifts a year and month without a day, so no month length can get in the way;
                   // November plus 2 is January of the next year. The chosen date does not move.
                   const year_month shifted =
                       form.calendar_month.year() / form.calendar_month.month() + months{move.months};
                   if (shifted.ok()) form.calendar_month = shifted / day{1};
                 },
                 [&](const event::PickDate& pick) {
                   const year_month_day picked{year{pick.year}, month{pick.month}, day{pick.day}};
                   // A day the month does not have, such as 31 April, leaves the date unchanged
                   // and the calendar open.
                   if (!picked.ok()) return;
                   set_date(form, picked);
                   form.calendar_open = false;
                 },
             },
             edit);
}

bool delay_preset_selected(const schedule_state::ScheduleForm& form, std::uint32_t minutes) {
  return ui_rules::preset_matches_entry({ui_rules::PresetChipKind::delay, minutes}, chip_form(form));
}

bool repeat_preset_selected(const schedule_state::ScheduleForm& form, std::uint32_t minutes) {
  return ui_rules::preset_matches_entry({ui_rules::PresetChipKind::repeat_interval, minutes},
                                        chip_form(form));
}

bool tomorrow_preset_selected(const schedule_state::ScheduleForm& form, LocalDate today) {
  ui_rules::PresetChipForm chip = chip_form(form);
  // This chip depends on the day as well as the clock text, so both dates are supplied. Tomorrow
  // is worked out from `today` on each call, not stored in the form.
  chip.date = date_numbers(form.date);
  chip.tomorrow = date_numbers(tomorrow_of(today));
  return ui_rules::preset_matches_entry({ui_rules::PresetChipKind::tomorrow_night, 0}, chip);
}

std::vector<std::optional<LocalDate>> calendar_cells(LocalDate month) {
  const year_month_day first = month.year() / month.month() / day{1};
  // ISO weekdays run from 1 for Monday to 7 for Sunday, so a month starting on Wednesday gets 2
  // blanks and one starting on Sunday gets 6.
  const unsigned leading = weekday{sys_days{first}}.iso_encoding() - 1;
  std::vector<std::optional<LocalDate>> cells(leading);
  const unsigned last = static_cast<unsigned>((month.year() / month.month() / std::chrono::last).day());
  for (unsigned d = 1; d <= last; ++d) cells.push_back(month.year() / month.month() / day{d});
  while (cells.size() % 7 != 0) cells.emplace_back();
  // Trailing blanks have filled the last week by now: 2 leading blanks and 30 days make 32 cells,
  // padded to 35.
  return cells;
}

}  // namespace velbrin::scheduled_input
