/*
 * Plain records that carry the session history's requests and results to update_session_history.
 * Their numbers run from 252 to 259 without a gap, in the same order as the type list at the end,
 * so a new record needs both its number and its place there.
 */
#pragma once

// A project's session history. Each variant keeps its catalogue number (message_catalogue.h).

#include "agent_state/launch_records.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::agents {

struct OpenProjectSessions {
  static constexpr std::uint16_t kNumber = 252;
  std::string project_id;
  friend bool operator==(const OpenProjectSessions&, const OpenProjectSessions&) = default;
};
struct CloseProjectSessions {
  static constexpr std::uint16_t kNumber = 253;
  friend bool operator==(const CloseProjectSessions&, const CloseProjectSessions&) = default;
};
// The result of a load. The project id and request id travel with the groups, so the receiver can
// tell which load it belongs to.
struct ProjectSessionsLoaded {
  static constexpr std::uint16_t kNumber = 254;
  std::string project_id;
  std::vector<agent_state::SessionGroup> groups;
  std::uint64_t request_id = 0;
  friend bool operator==(const ProjectSessionsLoaded&, const ProjectSessionsLoaded&) = default;
};
// The agent is the group's agent kind cast to a byte, as the list's group header sends it; the
// show-all record below uses the same form.
struct ToggleSessionGroup {
  static constexpr std::uint16_t kNumber = 255;
  std::uint8_t agent = 0;
  friend bool operator==(const ToggleSessionGroup&, const ToggleSessionGroup&) = default;
};
struct ToggleSessionGroupShowAll {
  static constexpr std::uint16_t kNumber = 256;
  std::uint8_t agent = 0;
  friend bool operator==(const ToggleSessionGroupShowAll&, const ToggleSessionGroupShowAll&) = default;
};
// Holds the session by value, so it stays usable even if the palette it was picked from is closed
// or reloaded first.
struct OpenProjectSession {
  static constexpr std::uint16_t kNumber = 257;
  agent_state::AgentSession session;
  friend bool operator==(const OpenProjectSession&, const OpenProjectSession&) = default;
};
struct ToggleProjectSessionSearch {
  static constexpr std::uint16_t kNumber = 258;
  friend bool operator==(const ToggleProjectSessionSearch&, const ToggleProjectSessionSearch&) = default;
};
struct ProjectSessionSearchChanged {
  static constexpr std::uint16_t kNumber = 259;
  std::string text;
  friend bool operator==(const ProjectSessionSearchChanged&, const ProjectSessionSearchChanged&) = default;
};

// The family's variants, in catalogue order.
using SessionHistoryMessages =
    runtime::MessageTypeList<OpenProjectSessions, CloseProjectSessions, ProjectSessionsLoaded,
                             ToggleSessionGroup, ToggleSessionGroupShowAll, OpenProjectSession,
                             ToggleProjectSessionSearch, ProjectSessionSearchChanged>;

}  // namespace velbrin::agents
