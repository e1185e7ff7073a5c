/*
 * Builds the callbacks that turn raw input from the schedule form and panel into application
 * messages. Form edits are wrapped in one event message by a shared helper, while the two record
 * lists and the instruction editor send messages of their own. Both list mappers own copies of
 * their options, so they do not depend on the caller's vectors.
 */
#include "scheduled_input/form_mappers.h"

#include <utility>

#include "scheduled_input/messages.h"

namespace velbrin::scheduled_input {
namespace {

namespace form = schedule_form_event;

runtime::AppMessage schedule_event(ScheduleFormEditEvent event) {
  return ScheduleFormEvent{std::move(event)};
}

}  // namespace

runtime::TextMapper schedule_text_message(ScheduleField field) {
  return [field](std::string text) { return schedule_event(form::SetText{field, std::move(text)}); };
}

runtime::ChoiceMapper schedule_open_with_message(std::string record, std::vector<session::AgentKind> agents) {
  return [record = std::move(record), agents = std::move(agents)](std::size_t i) -> runtime::AppMessage {
    if (i >= agents.size()) return runtime::Ignored{};
    // Copied rather than moved, so the same mapper can answer again. The index counts in the order
    // of the captured agents, which must match the order shown.
    return OpenTaskInProject{record, agents[i]};
  };
}

runtime::ChoiceMapper schedule_resume_choice_message(std::string record,
                                                     std::vector<SessionChoice> sessions) {
  return [record = std::move(record), sessions = std::move(sessions)](std::size_t i) -> runtime::AppMessage {
    if (i >= sessions.size()) return runtime::Ignored{};
    return ResumePlanOnSession{record, sessions[i]};
  };
}

runtime::SwitchMapper schedule_switch_message() {
  return [](bool on) { return schedule_event(form::SetRepeatSwitch{RepeatSwitch::SendImmediately, on}); };
}

runtime::ChoiceMapper schedule_value_message() {
  return [](std::size_t i) -> runtime::AppMessage {
    // Tested before the cast, so an index above Hours never becomes a TimeUnit. The list must
    // follow the enum's order.
    if (i > static_cast<std::size_t>(TimeUnit::Hours)) return runtime::Ignored{};
    return schedule_event(form::SetUnit{static_cast<TimeUnit>(i)});
  };
}

runtime::AppMessage schedule_repeat_chip_message(bool repeat) {
  return schedule_event(form::SetRepeatSwitch{RepeatSwitch::Repeat, repeat});
}

runtime::AppMessage schedule_timing_chip_message(bool at_time) {
  return schedule_event(form::SetAtTime{at_time});
}

runtime::EditorMapper schedule_text_action_message() {
  return [](element::EditorAction action) -> runtime::AppMessage {
    return ScheduleTextAction{runtime::text_editor_action(std::move(action))};
  };
}

}  // namespace velbrin::scheduled_input
