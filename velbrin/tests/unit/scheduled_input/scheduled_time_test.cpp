// The scheduled-input editor's timing rules: what the fields mean in a time zone with summer
// time, how the form's controls change it, and which preset chips show as chosen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "scheduled_input/local_time.h"
#include "scheduled_input/schedule_form_rules.h"
#include "scheduled_input/schedule_time.h"

namespace velbrin::scheduled_input {
namespace {

using namespace std::chrono;
namespace form_event = schedule_form_event;

// Runs the test in Berlin time (summer time from the last Sunday of March, 02:00 -> 03:00, to
// the last Sunday of October, 03:00 -> 02:00) and puts the zone back afterwards.
class BerlinTime : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // once setenv has changed the variable.
    if (const char* zone = std::getenv("TZ")) saved_ = zone;
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
  // Also undoes a zone that a test set for itself, such as the New York part of the preview test.
  // tzset must follow each change for the C library to take it up.
  void TearDown() override {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  // 2026-06-15 12:00 Berlin (UTC+2).
  static constexpr std::int64_t kNow = 1'781'517'600'000;
  // Empty when TZ was not set at all. That differs from an empty TZ, so TearDown removes the
  // variable in this case instead of setting it.
  std::optional<std::string> saved_;
};

// A form in "at a time" mode. Hour and minute stay raw text, just as typed, because reading them
// is part of what is tested.
schedule_state::ScheduleForm once_at(year_month_day date, std::string hour, std::string minute) {
  schedule_state::ScheduleForm form;
  form.at_time = true;
  form.date = date;
  form.hour_text = std::move(hour);
  form.minute_text = std::move(minute);
  return form;
}

TEST_F(BerlinTime, SpecificTimesAndTheirFaults) {
  EXPECT_EQ(scheduled_time_text(kNow), "2026-06-15 12:00");
  struct Case {
    schedule_state::ScheduleForm form;
    // Either the expected due time in milliseconds or the exact message of the refusal.
    std::variant<std::int64_t, std::string> expected;
  };
  const year_month_day today = 2026y / June / 15d;
  // The present moment is 12:00. " 7 " with "007" reads as 07:07, so blanks and leading zeros are
  // accepted and only the past time is refused; 12:00 itself is not future either. "25" with "99"
  // reports the hour, which is checked first. "-0" is refused although its value is 0. On 25
  // October 02:30 is ambiguous, while 03:30 comes after the clock change and is 02:30 UTC.
  const Case cases[] = {
      {once_at(today, " 7 ", "007"), "Choose a future time"},
      {once_at(today, "12", "00"), "Choose a future time"},
      {once_at(today, "+12", "01"), kNow + 60'000},
      {once_at(today, "24", "00"), "Enter an hour from 0 to 23"},
      {once_at(today, "25", "99"), "Enter an hour from 0 to 23"},
      {once_at(today, "-0", "00"), "Enter an hour from 0 to 23"},
      {once_at(today, "", "00"), "Enter an hour from 0 to 23"},
      {once_at(today, "13", "60"), "Enter a minute from 0 to 59"},
      {once_at(2027y / March / 28d, "02", "30"), "That local time does not exist"},
      {once_at(2026y / October / 25d, "02", "30"), "That time occurs twice; choose another time"},
      {once_at(2026y / October / 25d, "03", "30"), std::int64_t{1'792'895'400'000}},
  };
  for (const Case& c : cases) {
    const auto due = validate_schedule_time(c.form, kNow);
    if (const auto* text = std::get_if<std::string>(&c.expected)) {
      // On failure the text names the case, since the table has no separate names.
      ASSERT_FALSE(due) << *text;
      EXPECT_EQ(due.error(), *text);
    } else {
      ASSERT_TRUE(due) << due.error();
      EXPECT_EQ(*due, std::get<std::int64_t>(c.expected));
    }
  }
}

// The same texts go through the delay field and the repeat interval, which share their range and
// reading rules but have their own messages.
TEST_F(BerlinTime, DelaysAndRepeatIntervals) {
  struct Case {
    std::string text;
    bool hours;
    std::optional<std::int64_t> delta;
  };
  // The limit applies to the number, not to the length of time: 10080 is accepted in hours as well
  // as in minutes, so it can mean 420 days or 7 days. Blanks around a number are ignored, while
  // signs below zero, fractions and a lone plus are refused.
  const Case cases[] = {
      {"30", false, 30 * kMinuteMs},
      {" 15 ", false, 15 * kMinuteMs},
      {"10080", true, 10080 * kHourMs},
      {"0", false, {}},
      {"10081", false, {}},
      {"-5", false, {}},
      {"abc", false, {}},
      {"+", false, {}},
      {"1.5", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    schedule_state::ScheduleForm delay;
    delay.delay_text = c.text;
    delay.delay_in_hours = c.hours;
    const auto due = validate_schedule_time(delay, kNow);
    schedule_state::ScheduleForm repeat;
    repeat.repeat = true;
    repeat.interval_text = c.text;
    repeat.interval_in_hours = c.hours;
    repeat.delay_text = "";  // not looked at in repeat mode
    repeat.hour_text = "";
    const auto interval = parse_repeat_interval(repeat);
    const auto first = validate_schedule_time(repeat, kNow);
    if (c.delta) {
      // A delay counts from the moment passed in, so the sum is exact: "30" in minutes gives kNow
      // + 1,800,000.
      EXPECT_EQ(due, kNow + *c.delta) << c.text;
      ASSERT_TRUE(interval) << c.text;
      EXPECT_EQ(*interval, c.delta);
      // Without send_now the first round comes one full interval from now.
      EXPECT_EQ(first, kNow + *c.delta);
      // Sending at once moves only the first round to now. The interval still has to be valid,
      // since it sets the later ones.
      repeat.send_now = true;
      EXPECT_EQ(validate_schedule_time(repeat, kNow), kNow);
    } else {
      EXPECT_EQ(due.error(), "Enter a delay between 1 and 10080") << c.text;
      EXPECT_EQ(interval.error(), "Enter a repeat interval between 1 and 10080") << c.text;
      EXPECT_EQ(first.error(), "Enter a repeat interval between 1 and 10080") << c.text;
    }
  }
  schedule_state::ScheduleForm far;
  far.delay_in_hours = true;
  far.delay_text = "10080";
  // 10080 hours are 36,288,000,000 ms, but only 1000 ms are left below the largest 64-bit value.
  // The addition is refused with a message instead of overflowing.
  EXPECT_EQ(validate_schedule_time(far, std::numeric_limits<std::int64_t>::max() - 1000).error(),
            "Choose a shorter delay");
}

TEST_F(BerlinTime, PreviewCarriesTheLocalOffset) {
  EXPECT_EQ(scheduled_preview_text(kNow), "2026-06-15 12:00 · UTC+02:00");
  // 180 days earlier is 10:00 UTC in December, when Berlin is at UTC+1. The offset must belong to
  // the shown date, not to today.
  EXPECT_EQ(scheduled_preview_text(kNow - 180LL * 24 * kHourMs), "2025-12-17 11:00 · UTC+01:00");
  ::setenv("TZ", "America/New_York", 1);
  ::tzset();
  // The same instant, 10:00 UTC, read four hours behind. The zone is looked up at each call, so
  // the change takes effect at once.
  EXPECT_EQ(scheduled_preview_text(kNow), "2026-06-15 06:00 · UTC-04:00");
}

TEST(ScheduleFormRules, EditsOfTheForm) {
  const year_month_day today = 2026y / December / 31d;
  const schedule_state::ScheduleForm fresh = new_schedule_form(today);
  // A new form starts on tomorrow's date. From 31 December this crosses into the next year, and
  // calendar_month holds the first day of that date's month.
  EXPECT_EQ(fresh.date, 2027y / January / 1d);
  EXPECT_EQ(fresh.calendar_month, 2027y / January / 1d);
  EXPECT_TRUE(delay_preset_selected(fresh, 30));
  // The date already is tomorrow, but a new form stands on a 30-minute delay, so the date alone
  // does not mark this chip.
  EXPECT_FALSE(tomorrow_preset_selected(fresh, today));

  struct Case {
    std::string name;
    ScheduleField field;
    std::string before;
    int step;
    std::string after;
  };
  // Text that cannot be read steps from the field's default: an empty delay counts as 30, giving
  // 31 or 29, an empty hour as 2, an unreadable interval as 3. Stepping does not trim, so " 5"
  // gives 4 and not 6. Hours stop at 23 instead of wrapping, and hour and minute are written with
  // two digits.
  const Case steps[] = {
      {"empty delay up", ScheduleField::Delay, "", 1, "31"},
      {"empty delay down", ScheduleField::Delay, "", -1, "29"},
      {"hour stops at 23", ScheduleField::Hour, "23", 1, "23"},
      {"minute padded", ScheduleField::Minute, "7", 1, "08"},
      {"empty hour down", ScheduleField::Hour, "", -1, "01"},
      {"interval from 0", ScheduleField::Interval, "0", 1, "1"},
      {"untrimmed text is unreadable", ScheduleField::Interval, " 5", 1, "4"},
      {"plus then minus is unreadable", ScheduleField::Delay, "+-5", 1, "31"},
  };
  for (const Case& c : steps) {
    // Starts each case from an untouched form, so one case's text cannot leak into the next.
    schedule_state::ScheduleForm form = fresh;
    apply_schedule_form_event(form, form_event::SetText{c.field, c.before}, today);
    apply_schedule_form_event(form, form_event::Step{c.field, c.step}, today);
    const std::string* text = c.field == ScheduleField::Delay    ? &form.delay_text
                              : c.field == ScheduleField::Hour   ? &form.hour_text
                              : c.field == ScheduleField::Minute ? &form.minute_text
                                                                 : &form.interval_text;
    EXPECT_EQ(*text, c.after) << c.name;
  }

  schedule_state::ScheduleForm form = fresh;
  // The chip reads the text more loosely than a step does: blanks around the number are allowed
  // here.
  apply_schedule_form_event(form, form_event::SetText{ScheduleField::Delay, " +10 "}, today);
  EXPECT_TRUE(delay_preset_selected(form, 10)) << "a typed delay is read trimmed, with its sign";
  EXPECT_FALSE(delay_preset_selected(form, 30));
  apply_schedule_form_event(form, form_event::DelayPreset{60}, today);
  EXPECT_TRUE(delay_preset_selected(form, 60));
  apply_schedule_form_event(form, form_event::SetText{ScheduleField::Delay, "1"}, today);
  // Changing the unit leaves the number alone, so "1" now means one hour.
  apply_schedule_form_event(form, form_event::SetUnit{TimeUnit::Hours}, today);
  EXPECT_TRUE(delay_preset_selected(form, 60)) << "1 hour selects the same chip as 60 minutes";
  apply_schedule_form_event(form, form_event::SetText{ScheduleField::Delay, "30"}, today);
  EXPECT_FALSE(delay_preset_selected(form, 30)) << "30 in hours is not 30 minutes";

  apply_schedule_form_event(form, form_event::TomorrowNight{}, today);
  // The chip compares date, hour and minute with tomorrow at 02:00, as the next edits show: "2"
  // still matches, minute "05" does not.
  EXPECT_TRUE(tomorrow_preset_selected(form, today));
  apply_schedule_form_event(form, form_event::SetText{ScheduleField::Hour, "2"}, today);
  EXPECT_TRUE(tomorrow_preset_selected(form, today)) << "2 and 02 are both hour 2";
  apply_schedule_form_event(form, form_event::SetText{ScheduleField::Minute, "05"}, today);
  EXPECT_FALSE(tomorrow_preset_selected(form, today));

  apply_schedule_form_event(form, form_event::ToggleCalendar{}, today);
  apply_schedule_form_event(form, form_event::PickDate{2027, 2, 29}, today);
  // An impossible date changes nothing: the date stays and the calendar remains open for another
  // choice.
  EXPECT_EQ(form.date, 2027y / January / 1d) << "no 29 February in 2027";
  EXPECT_TRUE(form.calendar_open);
  apply_schedule_form_event(form, form_event::MoveCalendar{-1}, today);
  // Browsing back from January crosses the year, and it moves only the shown month.
  EXPECT_EQ(form.calendar_month, 2026y / December / 1d);
  EXPECT_TRUE(form.calendar_open) << "month moves keep the calendar open";
  apply_schedule_form_event(form, form_event::PickDate{2027, 3, 9}, today);
  EXPECT_EQ(form.date, 2027y / March / 9d);
  // A valid pick also takes the shown month along, from December to March, and closes the
  // calendar.
  EXPECT_EQ(form.calendar_month, 2027y / March / 1d);
  EXPECT_FALSE(form.calendar_open);

  apply_schedule_form_event(form, form_event::RepeatPreset{180}, today);
  EXPECT_TRUE(form.repeat);
  EXPECT_TRUE(form.interval_in_hours);
  // 180 minutes are whole hours and become "3" in hours, whereas 90 below is not and stays "90" in
  // minutes.
  EXPECT_EQ(form.interval_text, "3");
  EXPECT_TRUE(repeat_preset_selected(form, 180));
  apply_schedule_form_event(form, form_event::RepeatPreset{90}, today);
  EXPECT_FALSE(form.interval_in_hours);
  EXPECT_EQ(form.interval_text, "90");
  // Remembered so that the last check can show that the delay's unit is untouched by a change of
  // the interval's.
  const bool delay_unit = form.delay_in_hours;
  apply_schedule_form_event(form, form_event::SetUnit{TimeUnit::Hours}, today);
  EXPECT_TRUE(form.interval_in_hours) << "in repeat mode the unit belongs to the interval";
  EXPECT_EQ(form.delay_in_hours, delay_unit);
}

TEST(ScheduleFormRules, CalendarStartsOnMonday) {
  // Returns the number of empty cells before day 1, the number of days, and the remainder of the
  // grid by 7, which is 0 when it consists of whole weeks.
  const auto cells = [](year_month_day month) {
    const auto all = calendar_cells(month);
    std::size_t blanks = 0;
    while (!all[blanks]) ++blanks;
    const auto days = std::count_if(all.begin(), all.end(), [](const auto& c) { return c.has_value(); });
    return std::tuple{blanks, days, all.size() % 7};
  };
  // 1 June 2026 is a Monday, so no blank comes first. 1 February 2026 is a Sunday, the last
  // column, so six do.
  EXPECT_EQ(cells(2026y / June / 1d), std::tuple(std::size_t{0}, std::ptrdiff_t{30}, std::size_t{0}));
  EXPECT_EQ(cells(2026y / February / 1d), std::tuple(std::size_t{6}, std::ptrdiff_t{28}, std::size_t{0}));
  // 2028 is a leap year.
  EXPECT_EQ(std::get<1>(cells(2028y / February / 1d)), 29);
}

}  // namespace
}  // namespace velbrin::scheduled_input
