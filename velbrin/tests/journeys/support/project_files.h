#pragma once

// The configuration files that put projects in the Projects panel and the launcher's memory of
// how each was last started.

#include <map>
#include <string>
#include <string_view>

namespace velbrin::journeys {

// projects.toml listing one local project.
inline std::string one_project_toml(std::string_view id, std::string_view name, std::string_view folder) {
  return "version = 2\n\n[[project]]\nid = \"" + std::string(id) + "\"\nname = \"" + std::string(name) +
         "\"\npath = \"" + std::string(folder) + "\"\ntarget = \"local\"\n";
}

// The local project Notes in /tmp, last started with `agent` ("claude", "codex", ...): clicking
// its row starts that agent again.
inline std::map<std::string, std::string> notes_last_started_with(std::string_view agent) {
  return {{"projects.toml", one_project_toml("notes", "Notes", "/tmp")},
          {"recent_sessions.json", R"([{"project_id": "notes", "project_name": "Notes", "agent": ")" +
                                       std::string(agent) +
                                       R"(", "session_id": "earlier", "title": "Earlier", "ts_ms": 1}])"}};
}

}  // namespace velbrin::journeys
