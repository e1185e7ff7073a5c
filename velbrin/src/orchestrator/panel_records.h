#pragma once

// What the Orchestrator side panel exchanges with its jobs: records-browser events, folder picker
// results, the project-context result and the handle of the running workbench (the loopback web
// interface). The setup form's records are in orchestrator_setup_records.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "manager_browser/browser_views_and_loads.h"
#include "orchestrator_setup/setup_records.h"

namespace velbrin::orchestrator_web {
class WebHostHandle;
}  // namespace velbrin::orchestrator_web

namespace velbrin::orchestrator {

// Failures of the setup jobs come back as their display category.
using OrchestratorCategory = std::uint8_t;

// The buttons of the running workbench's address row.
enum class WorkbenchButton : std::uint8_t { CopyAddress, Open };

// What the panel's buttons, rows and background loads send back to its window.
namespace browser_event {
struct Action {
  manager_browser::BrowserAction action;
  friend bool operator==(const Action&, const Action&) = default;
};
struct LoadFinished {
  manager_browser::BrowserRequest request;
  manager_browser::BrowserLoadResult result;
  friend bool operator==(const LoadFinished&, const LoadFinished&) = default;
};
struct Workbench {
  WorkbenchButton button = WorkbenchButton::Open;
  friend bool operator==(const Workbench&, const Workbench&) = default;
};
}  // namespace browser_event
using RecordsBrowserEvent =
    std::variant<browser_event::Action, browser_event::LoadFinished, browser_event::Workbench>;

// The project-context view of one Manager as the view query rendered it, or the failure category.
using ProjectContextResult = expected<std::string, OrchestratorCategory>;

// The folder chosen in a picker; none when the user cancelled.
using FolderPickerResult = std::optional<std::string>;

// The form or browser instance that opened a picker, so that a late pick for an older one is
// ignored.
struct FolderPickerContext {
  std::uint64_t generation = 0;
  friend bool operator==(const FolderPickerContext&, const FolderPickerContext&) = default;
};

// The running workbench: its address (the access key in the fragment) and its loopback web
// server, which stops when the last reference goes.
struct WorkbenchHandle {
  std::string address;
  std::shared_ptr<orchestrator_web::WebHostHandle> server;
  friend bool operator==(const WorkbenchHandle&, const WorkbenchHandle&) = default;
};

}  // namespace velbrin::orchestrator
