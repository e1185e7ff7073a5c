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

#include "app/orchestrator_setup_records.h"
#include "base/expected.h"

namespace velbrin::orchestrator_web {
class WebHostHandle;
}  // namespace velbrin::orchestrator_web

namespace velbrin::app {

// A Manager found in a registry folder.
struct BrowserRegistryEntry {
  std::string manager_id;
  std::string name;
  std::string folder;
  friend bool operator==(const BrowserRegistryEntry&, const BrowserRegistryEntry&) = default;
};

// What an opened folder holds: one Manager, or a registry of Managers.
struct BrowserFolderProbe {
  std::string folder;
  bool registry = false;
  std::vector<BrowserRegistryEntry> entries;
  friend bool operator==(const BrowserFolderProbe&, const BrowserFolderProbe&) = default;
};

// Failures of the browser and setup jobs come back as their display category.
using OrchestratorCategory = std::uint8_t;

namespace browser_event {
struct OpenFolder {
  std::optional<std::string> folder;
  friend bool operator==(const OpenFolder&, const OpenFolder&) = default;
};
struct FolderProbed {
  expected<BrowserFolderProbe, OrchestratorCategory> result;
  friend bool operator==(const FolderProbed&, const FolderProbed&) = default;
};
struct SelectManager {
  std::string manager_id;
  friend bool operator==(const SelectManager&, const SelectManager&) = default;
};
struct Refresh {
  friend bool operator==(const Refresh&, const Refresh&) = default;
};
// The panel's two ways into the setup form.
struct CreateOrchestrator {
  friend bool operator==(const CreateOrchestrator&, const CreateOrchestrator&) = default;
};
struct AddLinkedProjects {
  friend bool operator==(const AddLinkedProjects&, const AddLinkedProjects&) = default;
};
}  // namespace browser_event
using RecordsBrowserEvent =
    std::variant<browser_event::OpenFolder, browser_event::FolderProbed, browser_event::SelectManager,
                 browser_event::Refresh, browser_event::CreateOrchestrator, browser_event::AddLinkedProjects>;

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

}  // namespace velbrin::app
