#pragma once

// The launch options dialog: the options of one agent launch from a launcher row, edited before
// the agent starts, with the presets and providers it offers.

#include <optional>
#include <string>
#include <vector>

#include "agent_state/launch_records.h"
#include "agent_usage/codex_config.h"
#include "runtime/editor_content.h"
#include "runtime/ids.h"
#include "stores/launch_config.h"
#include "ui_rules/launch_options_form.h"

namespace velbrin::agent_state {

struct LaunchOptionsDialog {
  ui_rules::LaunchOptionsForm form;  // its `tool` is the agent to launch
  LaunchSubject subject;
  AgentLocation location;  // the folder's location or the project's target
  runtime::WindowId window;
  std::vector<stores::LaunchPreset> presets;    // the file's as last read or written, every agent's
  runtime::EditorContent env_editor;            // the environment as NAME=VALUE lines
  agent_usage::CodexCatalogue codex_catalogue;  // the local Codex's; none for other places
  friend bool operator==(const LaunchOptionsDialog&, const LaunchOptionsDialog&) = default;
};

stores::AgentKind preset_agent(session::AgentKind agent);
session::AgentKind launch_agent(stores::AgentKind agent);

// A pick list's permission choice: scheme 0 is Claude Code's permission mode, 1 the Codex
// sandbox; any other scheme, or a mode past its list, is no choice.
std::optional<stores::LaunchPermission> launch_permission_of(PermissionChoice choice);
// An effort list's level; none is no effort.
std::optional<stores::LaunchEffort> launch_effort_of(std::optional<std::string> level);

}  // namespace velbrin::agent_state
