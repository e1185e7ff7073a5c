#pragma once

// Launch presets and the preset last chosen per launch location, in launch_config.json of the
// configuration folder.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "projects/project_groups.h"
#include "strict_json/strict_json.h"

namespace velbrin::stores {

enum class AgentKind { Claude, Codex, OpenCode };
// "claude", "codex", "opencode".
std::string_view agent_word(AgentKind kind);

enum class ClaudePermissionMode { Default, AcceptEdits, Plan, Auto, BypassPermissions };
enum class CodexSandboxMode { ReadOnly, WorkspaceWrite, DangerFullAccess };
// A reasoning effort as Codex spells it ("minimal", "low", "xhigh", ...).
struct LaunchEffort {
  std::string level;
  friend bool operator==(const LaunchEffort&, const LaunchEffort&) = default;
};

// How many values each of the two has; every table over one of them has this many entries.
inline constexpr std::size_t kClaudePermissionModes =
    static_cast<std::size_t>(ClaudePermissionMode::BypassPermissions) + 1;
inline constexpr std::size_t kCodexSandboxModes =
    static_cast<std::size_t>(CodexSandboxMode::DangerFullAccess) + 1;

namespace launch_permission {
struct Claude {
  ClaudePermissionMode mode = ClaudePermissionMode::Default;
  friend bool operator==(const Claude&, const Claude&) = default;
};
struct CodexSandbox {
  CodexSandboxMode mode = CodexSandboxMode::ReadOnly;
  friend bool operator==(const CodexSandbox&, const CodexSandbox&) = default;
};
}  // namespace launch_permission
using LaunchPermission = std::variant<launch_permission::Claude, launch_permission::CodexSandbox>;

struct LaunchPreset {
  std::string id;
  std::string name;
  AgentKind tool = AgentKind::Claude;
  std::optional<std::string> model;
  std::optional<LaunchPermission> permission;
  std::optional<LaunchEffort> effort;
  std::optional<std::string> provider_id;
  std::vector<std::pair<std::string, std::string>> env;
  friend bool operator==(const LaunchPreset&, const LaunchPreset&) = default;
};

struct LaunchConfigFile {
  std::vector<LaunchPreset> presets;
  std::map<std::string, std::string> defaults;  // launch-location key to preset id
  friend bool operator==(const LaunchConfigFile&, const LaunchConfigFile&) = default;
};

struct LaunchConfigStore {
  std::optional<std::filesystem::path> path;
};

strict_json::JsonResult<LaunchConfigFile> parse_launch_config(std::string_view text);
// The pretty form; absent when a text is not UTF-8 (logged).
std::optional<std::string> render_launch_config(const LaunchConfigFile& file);

LaunchConfigStore launch_config_path();
LaunchConfigFile load_launch_config(const LaunchConfigStore& store);
// Whether the file was written.
bool save_launch_config(const LaunchConfigStore& store, const LaunchConfigFile& file);
// Loads the file once, applies the change and saves it once. Gives the file as saved, or as it
// was loaded when the save did not happen.
LaunchConfigFile update_launch_config(const LaunchConfigStore& store,
                                      const std::function<void(LaunchConfigFile&)>& change);
// Replaces every preset with the same id and appends the given one at the end.
void put_launch_preset(LaunchConfigFile& file, LaunchPreset preset);
// Replaces the preset with the same id where it stands, or appends it when no preset has the id.
void replace_launch_preset(LaunchConfigFile& file, LaunchPreset preset);
// Removes the preset with that id and every launch-location default that names it.
void remove_launch_preset(LaunchConfigFile& file, std::string_view id);
// Copies "proj|<name>|<agent>" defaults to "proj-id|<id>|<agent>" for uniquely named projects.
void migrate_launch_default_keys(const LaunchConfigStore& store,
                                 const std::vector<projects::CatalogProjectEntry>& index);

}  // namespace velbrin::stores
