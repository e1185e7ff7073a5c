#pragma once

// One call of Claude Code's HTTP hooks as the run's observer reads it, and what the run's turn makes
// of it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "manager_json/json_record.h"
#include "native_session/launch_context.h"

namespace velbrin::manager {

struct HookPayload {
  std::string session_id;
  std::string cwd;
  std::string hook_event_name;
  std::optional<std::string> agent_id;
  std::optional<std::string> prompt_id;
  std::optional<std::string> prompt;
  std::optional<std::string> last_assistant_message;
  std::optional<std::string> error;
};

// Exactly one JSON value: an object (unknown keys skipped) or the array of the eight fields.
manager_json::ReadResult<HookPayload> read_hook_payload(std::string_view body);

inline constexpr std::size_t kHookReportLimit = 24'576;
inline constexpr std::size_t kHookErrorLimit = 1'024;

// How far the run's own turn has come; the flags only ever turn on.
struct HookTurn {
  bool prompt_accepted = false;
  bool started_reported = false;
  bool finished = false;
  std::optional<std::string> prompt_id;  // of the accepted launch prompt
};

// The observations one accepted call makes, in order; calls outside the run's turn make none.
std::vector<InteractiveObservation> hook_observations(HookTurn& turn, const HookPayload& payload,
                                                      std::string_view launch_prompt);

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::HookPayload);
}  // namespace velbrin::manager_json
