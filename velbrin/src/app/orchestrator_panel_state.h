#pragma once

// What the Orchestrators panel's handlers and its setup form use of the records browser's state:
// whether the view is shown, the epoch its drawn actions carry, the Orchestrator directory it
// shows and the selected Orchestrator.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velbrin::app {

// Where the panel's Orchestrator directory came from.
enum class DirectoryOrigin : std::uint8_t { Unset = 0, DefaultRegistry = 1, Chosen = 2 };

struct ManagerBrowserState {
  bool active = false;  // the Orchestrators view is shown
  std::uint64_t request_generation = 1;
  bool generation_exhausted = false;
  std::optional<std::filesystem::path> directory;
  std::optional<std::string> directory_label;
  DirectoryOrigin directory_origin = DirectoryOrigin::Unset;
  std::optional<std::string> selected_orchestrator;  // Manager ID
};

}  // namespace velbrin::app
