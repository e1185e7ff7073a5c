#include "scheduled_input/form_mappers.h"

#include <utility>

#include "scheduled_input/messages.h"

namespace velbrin::view {
namespace {

namespace form = app::schedule_form_event;

app::AppMessage schedule_event(app::ScheduleFormEditEvent event) {
  return app::ScheduleFormEvent{std::move(event)};
}

}  // namespace

TextMapper schedule_text_message(app::ScheduleField field) {
  return [field](std::string text) { return schedule_event(form::SetText{field, std::move(text)}); };
}

ChoiceMapper schedule_open_with_message(std::string record, std::vector<app::AgentKind> agents) {
  return [record = std::move(record), agents = std::move(agents)](std::size_t i) -> app::AppMessage {
    if (i >= agents.size()) return app::Ignored{};
    return app::OpenTaskInProject{record, agents[i]};
  };
}

ChoiceMapper schedule_resume_choice_message(std::string record, std::vector<app::SessionChoice> sessions) {
  return [record = std::move(record), sessions = std::move(sessions)](std::size_t i) -> app::AppMessage {
    if (i >= sessions.size()) return app::Ignored{};
    return app::ResumePlanOnSession{record, sessions[i]};
  };
}

SwitchMapper schedule_switch_message() {
  return [](bool on) {
    return schedule_event(form::SetRepeatSwitch{app::RepeatSwitch::SendImmediately, on});
  };
}

ChoiceMapper schedule_value_message() {
  return [](std::size_t i) -> app::AppMessage {
    if (i > static_cast<std::size_t>(app::TimeUnit::Hours)) return app::Ignored{};
    return schedule_event(form::SetUnit{static_cast<app::TimeUnit>(i)});
  };
}

app::AppMessage schedule_repeat_chip_message(bool repeat) {
  return schedule_event(form::SetRepeatSwitch{app::RepeatSwitch::Repeat, repeat});
}

app::AppMessage schedule_timing_chip_message(bool at_time) {
  return schedule_event(form::SetAtTime{at_time});
}

EditorMapper schedule_text_action_message() {
  return [](element::EditorAction action) -> app::AppMessage {
    return app::ScheduleTextAction{text_editor_action(std::move(action))};
  };
}

}  // namespace velbrin::view
