#pragma once

// Where and what agents are launched into, and the agent sessions and prompts that the launcher,
// the palettes and the project sessions view list.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "projects/catalog.h"
#include "projects/project_target.h"
#include "runtime/ids.h"

namespace velbrin::agent_state {

// This machine, a WSL distribution, or an SSH host with user and optional port.
using AgentLocation = projects::ProjectTarget;

// The location picker's target kind for this machine (1 is WSL, 2 SSH).
inline constexpr std::uint8_t kLocalLocationTarget = 0;

// Where a new catalog project goes: this machine, a WSL distribution, or a catalog SSH host.
using NewProjectTarget = projects::CatalogTarget;

// A permission choice of the launch options: the agent's permission scheme and a mode in it.
struct PermissionChoice {
  std::uint8_t scheme = 0;
  std::uint8_t mode = 0;
  friend bool operator==(const PermissionChoice&, const PermissionChoice&) = default;
};

namespace launch_subject {
struct Folder {
  std::string path;
  AgentLocation location;
  friend bool operator==(const Folder&, const Folder&) = default;
};
struct Project {
  std::string id;
  std::string name;  // as the launcher showed it
  friend bool operator==(const Project&, const Project&) = default;
};
}  // namespace launch_subject
using LaunchSubject = std::variant<launch_subject::Folder, launch_subject::Project>;

// The catalog project a pane's agent was started in from the launcher (an identifier that has
// left the catalog keeps an empty name).
struct ProjectLaunch {
  std::string project_name;
  std::string project_id;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const ProjectLaunch&, const ProjectLaunch&) = default;
};

// One past session of an agent, as its store lists it (times in Unix milliseconds).
struct AgentSession {
  std::string id;
  std::string title;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  std::optional<std::int64_t> started_at_ms;
  std::optional<std::int64_t> updated_at_ms;
  std::uint64_t size_bytes = 0;
  friend bool operator==(const AgentSession&, const AgentSession&) = default;
};

// The sessions of one agent in the project sessions view.
struct SessionGroup {
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  std::vector<AgentSession> sessions;
  bool expanded = false;
  bool show_all = false;
  friend bool operator==(const SessionGroup&, const SessionGroup&) = default;
};

// One prompt typed into an agent session, newest first in its list.
struct PromptHistoryEntry {
  std::string text;  // trimmed
  std::optional<std::int64_t> time_ms;
  std::optional<std::string> session_id;
  friend bool operator==(const PromptHistoryEntry&, const PromptHistoryEntry&) = default;
};

}  // namespace velbrin::agent_state
