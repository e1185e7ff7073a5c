/*
 * Builds the callables that turn a pick list's index or a switch's state into an application
 * message, and the fixed messages of chips. Each list mapper owns its option values, so it does
 * not depend on the vectors it was built from, and it checks the index before using it. Where a
 * constructor function is passed in, the mapper only supplies the value and that function decides
 * the message type.
 */
#include "app/choice_mappers.h"

#include <algorithm>
#include <utility>

#include "app/message_families.h"

namespace velbrin::view {
namespace {

namespace form = app::schedule_form_event;

app::AppMessage schedule_event(app::ScheduleFormEditEvent event) {
  return app::ScheduleFormEvent{std::move(event)};
}

}  // namespace

std::optional<std::string> value_for_label(const std::vector<std::string>& labels,
                                           const std::vector<std::string>& values, const std::string& label) {
  // The lists may differ in length. With three labels and two values, the third label finds
  // nothing instead of reading past the values.
  const std::size_t common = std::min(labels.size(), values.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (labels[i] == label) return values[i];
  }
  return std::nullopt;
}

ChoiceMapper launch_preset_message(std::vector<std::optional<std::string>> values) {
  return [values = std::move(values)](std::size_t i) -> app::AppMessage {
    if (i >= values.size()) return app::Ignored{};
    // An empty option inside the list is a real choice and is passed on as such; only an index
    // past the end is ignored.
    return app::LaunchOptionsPresetChosen{values[i]};
  };
}

ChoiceMapper launch_model_message(std::vector<std::optional<std::string>> values, OptionalTextMessage make) {
  return [values = std::move(values), make](std::size_t i) -> app::AppMessage {
    if (i >= values.size()) return app::Ignored{};
    return make(values[i]);
  };
}

ChoiceMapper launch_mode_message(std::uint8_t scheme, PermissionMessage make) {
  return [scheme, make](std::size_t i) -> app::AppMessage {
    // The index is narrowed to eight bits below. Without this check 256 would wrap to 0 and select
    // the first mode.
    if (i > 0xFF) return app::Ignored{};
    return make({scheme, static_cast<std::uint8_t>(i)});
  };
}

ChoiceMapper launch_effort_message(std::vector<std::uint8_t> efforts, LevelMessage make) {
  return [efforts = std::move(efforts), make](std::size_t i) -> app::AppMessage {
    if (i >= efforts.size()) return app::Ignored{};
    return make(efforts[i]);
  };
}

ChoiceMapper launch_provider_message(std::vector<std::string> labels, std::vector<std::string> values,
                                     OptionalTextMessage make) {
  return [labels = std::move(labels), values = std::move(values), make](std::size_t i) -> app::AppMessage {
    if (i >= labels.size()) return app::Ignored{};
    // The value is found by the label's text, not by the index. If two labels are equal, picking
    // the second gives the value of the first. An index within the labels but without a paired
    // value calls make with none, unlike an index past the labels, which is ignored.
    return make(value_for_label(labels, values, labels[i]));
  };
}

ChoiceMapper launch_preset_agent_message(std::vector<app::AgentKind> agents) {
  return [agents = std::move(agents)](std::size_t i) -> app::AppMessage {
    if (i >= agents.size()) return app::Ignored{};
    return app::LaunchPresetAgentPicked{agents[i]};
  };
}

ChoiceMapper schedule_open_with_message(std::string record, std::vector<app::AgentKind> agents) {
  return [record = std::move(record), agents = std::move(agents)](std::size_t i) -> app::AppMessage {
    if (i >= agents.size()) return app::Ignored{};
    // The record is copied into the message, not moved out, so the mapper can be called again.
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
    // Shares its event type with the repeat chip; the RepeatSwitch enumerator tells the two
    // settings apart.
    return schedule_event(form::SetRepeatSwitch{app::RepeatSwitch::SendImmediately, on});
  };
}

ChoiceMapper schedule_value_message() {
  return [](std::size_t i) -> app::AppMessage {
    // The index is cast straight to TimeUnit, so the list must show the units in enumerator order.
    // Hours is the highest value let through.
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

SwitchMapper memory_transfer_toggle_message(app::MemoryTransferOption option) {
  // The option is fixed when the row is built; only the on or off state arrives with the click.
  return [option](bool on) -> app::AppMessage { return app::SetMemoryTransferOption{on, option}; };
}

app::AppMessage agent_launch_chip_message(const std::string& project, app::AgentKind agent) {
  return app::LaunchProjectAgent{project, agent};
}

}  // namespace velbrin::view
