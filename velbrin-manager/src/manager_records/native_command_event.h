/*
 * Defines the steps that a native command can report, as ten small structs joined in one variant,
 * and declares their JSON codecs and helper functions. Alternatives without members say everything
 * by their type, while the others add an identifier, a reason, a report or an exit code. The tag
 * array follows the variant's order, which lets an index stand for a tag in both directions.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "manager_json/json_record.h"

namespace velbrin::manager {

namespace native_command {
struct BeginLaunchPrompt {
  friend bool operator==(const BeginLaunchPrompt&, const BeginLaunchPrompt&) = default;
};
struct ChildSpawned {
  std::uint32_t pid = 0;
  friend bool operator==(const ChildSpawned&, const ChildSpawned&) = default;
};
struct BeginWrite {
  friend bool operator==(const BeginWrite&, const BeginWrite&) = default;
};
struct Written {
  friend bool operator==(const Written&, const Written&) = default;
};
struct Uncertain {
  std::string reason;
  friend bool operator==(const Uncertain&, const Uncertain&) = default;
};
struct SessionBound {
  std::string session_id;
  friend bool operator==(const SessionBound&, const SessionBound&) = default;
};
struct Started {
  friend bool operator==(const Started&, const Started&) = default;
};
struct Result {
  std::string report;
  // An error result still has its report text beside this flag, whereas Failed carries only a
  // reason.
  bool is_error = false;
  friend bool operator==(const Result&, const Result&) = default;
};
struct Failed {
  std::string reason;
  friend bool operator==(const Failed&, const Failed&) = default;
};
struct Exited {
  // Empty means no code is available, which is not the same as code 0: the two compare unequal.
  std::optional<std::int32_t> code;
  friend bool operator==(const Exited&, const Exited&) = default;
};
}  // namespace native_command

// One observed step of a native agent run's command; internally tagged by "kind".
using NativeCommandEvent =
    std::variant<native_command::BeginLaunchPrompt, native_command::ChildSpawned, native_command::BeginWrite,
                 native_command::Written, native_command::Uncertain, native_command::SessionBound,
                 native_command::Started, native_command::Result, native_command::Failed,
                 native_command::Exited>;

// Position equals the variant index: SessionBound is alternative 5 and its tag is entry 5. Add or
// move a tag only together with its alternative.
inline constexpr std::string_view kNativeCommandEventTags[] = {
    "begin_launch_prompt", "child_spawned", "begin_write", "written", "uncertain",
    "session_bound",       "started",       "result",      "failed",  "exited"};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
// Only the six alternatives with members have a codec of their own; the other four are handled
// through the variant's codec.
VELBRIN_JSON_CODEC(manager::native_command::ChildSpawned);
VELBRIN_JSON_CODEC(manager::native_command::Uncertain);
VELBRIN_JSON_CODEC(manager::native_command::SessionBound);
VELBRIN_JSON_CODEC(manager::native_command::Result);
VELBRIN_JSON_CODEC(manager::native_command::Failed);
VELBRIN_JSON_CODEC(manager::native_command::Exited);
VELBRIN_JSON_CODEC(manager::NativeCommandEvent);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

// Reads a whole event object, "kind" included, and yields either a complete event or an error.
manager_json::ReadResult<NativeCommandEvent> read_native_command_event(manager_json::TextReader& reader);
manager_json::ReadResult<NativeCommandEvent> read_native_command_event_content(manager_json::Value& value);
// The ten tags to 0..9; anything else is the unknown-variant error listing them.
manager_json::ReadResult<std::size_t> native_command_event_kind_from_str(std::string_view tag);
// The member "event".
manager_json::WriteResult json_write_native_command_event_field(manager_json::JsonWriter& writer,
                                                                const NativeCommandEvent& event);

}  // namespace velbrin::manager
