#pragma once

// Edits of the scheduled-input form and the session a paused plan resumes on.

#include <cstdint>
#include <string>
#include <variant>

#include "runtime/ids.h"

namespace velbrin::scheduled_input {

enum class ScheduleField : std::uint8_t { Delay = 0, Hour = 1, Minute = 2, Interval = 3 };
enum class RepeatSwitch : std::uint8_t { Repeat, SendImmediately };
enum class TimeUnit : std::uint8_t { Minutes = 0, Hours = 1 };

namespace schedule_form_event {
// The text typed into a time field.
struct SetText {
  ScheduleField field = ScheduleField::Hour;
  std::string text;
  friend bool operator==(const SetText&, const SetText&) = default;
};
// A step of a field by a signed amount, clamped to its range.
struct Step {
  ScheduleField field = ScheduleField::Hour;
  std::int32_t amount = 0;
  friend bool operator==(const Step&, const Step&) = default;
};
// "10 min", "30 min", "1 hour".
struct DelayPreset {
  std::uint32_t minutes = 0;
  friend bool operator==(const DelayPreset&, const DelayPreset&) = default;
};
// "1 hour interval", "3 hours", "6 hours", "24 hours": switches to Repeat.
struct RepeatPreset {
  std::uint32_t minutes = 0;
  friend bool operator==(const RepeatPreset&, const RepeatPreset&) = default;
};
// "Tomorrow 02:00".
struct TomorrowNight {
  friend bool operator==(const TomorrowNight&, const TomorrowNight&) = default;
};
struct PickToday {
  friend bool operator==(const PickToday&, const PickToday&) = default;
};
struct PickTomorrow {
  friend bool operator==(const PickTomorrow&, const PickTomorrow&) = default;
};
struct PickDate {
  std::int32_t year = 0;
  std::uint8_t month = 1;  // 1..12
  std::uint8_t day = 1;    // 1..31
  friend bool operator==(const PickDate&, const PickDate&) = default;
};
struct MoveCalendar {
  std::int32_t months = 0;
  friend bool operator==(const MoveCalendar&, const MoveCalendar&) = default;
};
struct ToggleCalendar {
  friend bool operator==(const ToggleCalendar&, const ToggleCalendar&) = default;
};
struct SetRepeatSwitch {
  RepeatSwitch which = RepeatSwitch::Repeat;
  bool on = false;
  friend bool operator==(const SetRepeatSwitch&, const SetRepeatSwitch&) = default;
};
// "After a delay" (false) or "At a specific time" (true).
struct SetAtTime {
  bool at_time = false;
  friend bool operator==(const SetAtTime&, const SetAtTime&) = default;
};
// The Minutes/Hours choice of the delay or interval the form shows.
struct SetUnit {
  TimeUnit unit = TimeUnit::Minutes;
  friend bool operator==(const SetUnit&, const SetUnit&) = default;
};
}  // namespace schedule_form_event
using ScheduleFormEditEvent =
    std::variant<schedule_form_event::SetText, schedule_form_event::Step, schedule_form_event::DelayPreset,
                 schedule_form_event::TomorrowNight, schedule_form_event::PickToday,
                 schedule_form_event::PickDate, schedule_form_event::MoveCalendar,
                 schedule_form_event::ToggleCalendar, schedule_form_event::SetRepeatSwitch,
                 schedule_form_event::SetAtTime, schedule_form_event::SetUnit,
                 schedule_form_event::RepeatPreset, schedule_form_event::PickTomorrow>;

// The session of a pane that a paused scheduled plan can resume on.
struct SessionChoice {
  std::string session_token;
  std::string label;
  dock::PaneId pane;
  friend bool operator==(const SessionChoice&, const SessionChoice&) = default;
};

}  // namespace velbrin::scheduled_input
