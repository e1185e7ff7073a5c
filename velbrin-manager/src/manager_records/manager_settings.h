#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "manager_records/agent_kind.h"

namespace velbrin::manager {

// The Manager's current settings in manager.json.
struct ManagerSettings {
  std::string name;
  std::filesystem::path workspace;
  ManagerAgentKind agent = ManagerAgentKind::ClaudeCode;

  friend bool operator==(const ManagerSettings&, const ManagerSettings&) = default;
};

// A project linked to the Manager.
struct ManagerProject {
  std::optional<ManagerAgentKind> agent;

  friend bool operator==(const ManagerProject&, const ManagerProject&) = default;
};

// Project identifier to project, in ascending bytewise key order.
using ManagerProjectMap = std::map<std::string, ManagerProject>;

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::ManagerSettings);
VELBRIN_JSON_CODEC(manager::ManagerProject);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<ManagerSettings> read_manager_settings(manager_json::TextReader& reader);
manager_json::ReadResult<ManagerSettings> read_manager_settings_content(manager_json::Value& value);
manager_json::ReadResult<ManagerProjectMap> read_manager_project_map(manager_json::TextReader& reader);
manager_json::ReadResult<ManagerProjectMap> read_manager_project_map_content(manager_json::Value& value);
// Inside an array: none at its end, else the map read from the next element. `first` is the
// array walker's state.
manager_json::ReadResult<std::optional<ManagerProjectMap>> read_manager_project_map_element(
    manager_json::TextReader& reader, bool& first);

// The member "settings".
manager_json::WriteResult json_write_manager_settings(manager_json::JsonWriter& writer,
                                                      const ManagerSettings& settings);
// The member "projects".
manager_json::WriteResult json_write_manager_projects(manager_json::JsonWriter& writer,
                                                      const ManagerProjectMap& projects);

}  // namespace velbrin::manager
