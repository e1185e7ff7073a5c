#pragma once

// One local project in the Projects panel with a stand-in `claude` first on PATH, started from the
// project row's agent chooser: for journeys of agent sessions.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "journey.h"
#include "testing/temp_folder.h"

namespace velbrin::journeys {

// Shell lines of a stand-in Claude Code that write what the status readers look for, for the
// session `$id`: its live session record with the state `$status`, and a transcript whose prompt
// is `$task`.
std::string claude_session_files_script();

class AgentProject {
 public:
  // The project `name` in a folder named `folder_name` (that folder itself when it is a whole
  // path). `agent` is the stand-in's script; it is given the file in which it counts its starts.
  // `config_files` are written beside projects.toml; `environment` is added to the program's.
  AgentProject(const std::string& name, const std::string& folder_name,
               const std::function<std::string(const std::filesystem::path&)>& agent,
               std::map<std::string, std::string> config_files = {},
               std::map<std::string, std::string> environment = {});

  Journey& journey() { return *journey_; }
  // How often the stand-in has started.
  int launches() const;
  // Opens the row's agent chooser and picks Claude; succeeds once the stand-in has started.
  ::testing::AssertionResult launch_claude();

 private:
  testing_support::TempFolder scratch_;
  std::filesystem::path counter_;
  std::filesystem::path folder_;
  std::optional<Journey> journey_;
};

}  // namespace velbrin::journeys
