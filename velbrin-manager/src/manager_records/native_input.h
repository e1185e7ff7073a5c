/*
 * Defines the events of delivering input to a native session and those reported for the turn that
 * follows, with the stamp that says who was in control. All but one of the event structs hold a
 * ControlStamp, so most events can be matched to a controller and generation. The structs form two
 * variants, each with an array of names in the same order, and the declarations at the end read
 * and write them as JSON.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "manager_json/json_record.h"

namespace velbrin::manager {

// Which input controller drives a delivery, and in which generation of its control.
struct ControlStamp {
  std::string controller_id;
  // Part of equality: the same controller at generations 2 and 3 gives two different stamps, so an
  // event from an earlier generation can be told apart.
  std::uint64_t generation = 0;

  friend bool operator==(const ControlStamp&, const ControlStamp&) = default;
};

namespace native_input {
struct Begin {
  ControlStamp control;
  // Free text as far as this type goes: nothing here limits its form or length.
  std::string readiness_evidence;
  friend bool operator==(const Begin&, const Begin&) = default;
};
struct Written {
  ControlStamp control;
  friend bool operator==(const Written&, const Written&) = default;
};
// Differs from Written by also carrying evidence, so the two steps are separate alternatives and
// not one with a flag.
struct Consumed {
  ControlStamp control;
  std::string evidence;
  friend bool operator==(const Consumed&, const Consumed&) = default;
};
struct BeginSubmit {
  ControlStamp control;
  friend bool operator==(const BeginSubmit&, const BeginSubmit&) = default;
};
struct Submitted {
  ControlStamp control;
  friend bool operator==(const Submitted&, const Submitted&) = default;
};
// Has a reason but no stamp, so code that reads control from an event must handle this alternative
// separately.
struct Uncertain {
  std::string reason;
  friend bool operator==(const Uncertain&, const Uncertain&) = default;
};
}  // namespace native_input

// One step of delivering input into a run's native session.
using NativeInputEvent =
    std::variant<native_input::Begin, native_input::Written, native_input::Consumed,
                 native_input::BeginSubmit, native_input::Submitted, native_input::Uncertain>;
// Position equals the variant index, which the writer uses to choose the name: BeginSubmit is 3 in
// both. Change the order in both or in neither.
inline constexpr std::string_view kNativeInputEventNames[] = {"Begin",       "Written",   "Consumed",
                                                              "BeginSubmit", "Submitted", "Uncertain"};

namespace claude_turn {
struct PromptSubmitted {
  ControlStamp control;
  std::string prompt;
  friend bool operator==(const PromptSubmitted&, const PromptSubmitted&) = default;
};
struct StopHook {
  ControlStamp control;
  // False unless set, so a default-constructed value is well defined.
  bool stop_hook_active = false;
  friend bool operator==(const StopHook&, const StopHook&) = default;
};
}  // namespace claude_turn

// A Claude Code hook report of the turn after submitted input.
using ClaudeTurnEvent = std::variant<claude_turn::PromptSubmitted, claude_turn::StopHook>;
// Follows the order of ClaudeTurnEvent, PromptSubmitted at 0 and StopHook at 1.
inline constexpr std::string_view kClaudeTurnEventNames[] = {"PromptSubmitted", "StopHook"};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
// The stamp and every body have their own codec, since the events are built from them: an event
// holds a body and a body may hold a stamp.
VELBRIN_JSON_CODEC(manager::ControlStamp);
VELBRIN_JSON_CODEC(manager::native_input::Begin);
VELBRIN_JSON_CODEC(manager::native_input::Written);
VELBRIN_JSON_CODEC(manager::native_input::Consumed);
VELBRIN_JSON_CODEC(manager::native_input::BeginSubmit);
VELBRIN_JSON_CODEC(manager::native_input::Submitted);
VELBRIN_JSON_CODEC(manager::native_input::Uncertain);
VELBRIN_JSON_CODEC(manager::NativeInputEvent);
VELBRIN_JSON_CODEC(manager::claude_turn::PromptSubmitted);
VELBRIN_JSON_CODEC(manager::claude_turn::StopHook);
VELBRIN_JSON_CODEC(manager::ClaudeTurnEvent);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

// Reads the stamp object alone; the "control" key in front of it must already be consumed, though
// the writer below does write that key.
manager_json::ReadResult<ControlStamp> read_control_stamp(manager_json::TextReader& reader);
manager_json::ReadResult<ControlStamp> read_control_stamp_content(manager_json::Value& value);
// The member "control".
manager_json::WriteResult json_write_control_stamp(manager_json::JsonWriter& writer,
                                                   const ControlStamp& stamp);

// Expects the whole event object, both braces included, in contrast to
// read_native_input_event_body.
manager_json::ReadResult<NativeInputEvent> read_native_input_event(manager_json::TextReader& reader);
manager_json::ReadResult<NativeInputEvent> read_native_input_event_content(manager_json::Value& value);
// After the opening brace of the event object: the variant name, the colon and the body. The
// caller checks the closing brace.
manager_json::ReadResult<NativeInputEvent> read_native_input_event_body(manager_json::TextReader& reader);
// The member "event".
manager_json::WriteResult json_write_native_input_event(manager_json::JsonWriter& writer,
                                                        const NativeInputEvent& event);

// Reads the event object itself and not the "event" key that json_write_claude_turn_event puts
// before it.
manager_json::ReadResult<ClaudeTurnEvent> read_claude_turn_event(manager_json::TextReader& reader);
manager_json::ReadResult<ClaudeTurnEvent> read_claude_turn_event_content(manager_json::Value& value);
// The member "event".
manager_json::WriteResult json_write_claude_turn_event(manager_json::JsonWriter& writer,
                                                       const ClaudeTurnEvent& event);

}  // namespace velbrin::manager
