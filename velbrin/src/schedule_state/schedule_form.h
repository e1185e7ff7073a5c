#pragma once

// The timing part of the scheduled-input editor. Number fields hold the text as typed; they are
// read only when the form is validated or stepped.

#include <chrono>
#include <string>

namespace velbrin::schedule_state {

struct ScheduleForm {
  std::string interval_text = "3";
  std::string delay_text = "30";
  std::string hour_text = "02";
  std::string minute_text = "00";
  std::chrono::year_month_day date{std::chrono::year{1970}, std::chrono::January, std::chrono::day{2}};
  // Always the first day of a month.
  std::chrono::year_month_day calendar_month{std::chrono::year{1970}, std::chrono::January,
                                             std::chrono::day{1}};
  bool repeat = false;
  bool interval_in_hours = true;
  bool send_now = false;  // a plan's first round goes at once
  bool at_time = false;   // a day and clock time instead of a delay
  bool delay_in_hours = false;
  bool calendar_open = false;
  friend bool operator==(const ScheduleForm&, const ScheduleForm&) = default;
};

}  // namespace velbrin::schedule_state
