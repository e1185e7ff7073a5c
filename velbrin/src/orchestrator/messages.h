#pragma once

// The side panel's views and the Orchestrator panel: its browser, workbench and setup form. Each
// variant keeps its catalogue number (message_catalogue.h).

#include "orchestrator/panel_records.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"
#include "workspace/side_panel_messages.h"

namespace velbrin::orchestrator {

struct OrchestratorBrowserEvent {
  static constexpr std::uint16_t kNumber = 57;
  RecordsBrowserEvent event;
  runtime::WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const OrchestratorBrowserEvent&, const OrchestratorBrowserEvent&) = default;
};
struct OrchestratorProjectContextLoaded {
  static constexpr std::uint16_t kNumber = 58;
  ProjectContextResult result;
  runtime::WindowId window;
  friend bool operator==(const OrchestratorProjectContextLoaded&,
                         const OrchestratorProjectContextLoaded&) = default;
};
struct OrchestratorWorkbenchStarted {
  static constexpr std::uint16_t kNumber = 59;
  runtime::Outcome<WorkbenchHandle> outcome;
  friend bool operator==(const OrchestratorWorkbenchStarted&, const OrchestratorWorkbenchStarted&) = default;
};
struct ShellOpenDone {
  static constexpr std::uint16_t kNumber = 60;
  std::optional<std::string> error;
  friend bool operator==(const ShellOpenDone&, const ShellOpenDone&) = default;
};
struct OrchestratorDirectoryOpened {
  static constexpr std::uint16_t kNumber = 61;
  FolderPickerResult result;
  FolderPickerContext context;
  runtime::WindowId window;
  friend bool operator==(const OrchestratorDirectoryOpened&, const OrchestratorDirectoryOpened&) = default;
};
// An element of the setup form, stamped with the form generation it was drawn with.
struct OrchestratorSetupEvent {
  static constexpr std::uint16_t kNumber = 62;
  orchestrator_setup::SetupElement element;
  runtime::WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const OrchestratorSetupEvent&, const OrchestratorSetupEvent&) = default;
};
// The setup job's answer (a load of the form's data or a save).
struct OrchestratorRegistrationDone {
  static constexpr std::uint16_t kNumber = 63;
  orchestrator_setup::SetupJobAnswer answer;
  runtime::WindowId window;
  friend bool operator==(const OrchestratorRegistrationDone&, const OrchestratorRegistrationDone&) = default;
};
// The setup form's folder dialog: the chosen folder's path bytes, none when cancelled.
struct OrchestratorDirectoryPicked {
  static constexpr std::uint16_t kNumber = 64;
  FolderPickerResult result;
  orchestrator_setup::SetupRequest request;
  runtime::WindowId window;
  friend bool operator==(const OrchestratorDirectoryPicked&, const OrchestratorDirectoryPicked&) = default;
};
// Where the keyboard focus was inside the setup form when Tab, Shift+Tab, Enter or Space came:
// the focused widget's id (none when no widget had it), for the form generation and focus stamp
// the key was read with.
struct OrchestratorSetupKey {
  static constexpr std::uint16_t kNumber = 65;
  std::optional<std::string> focused_widget;
  runtime::WindowId window;
  std::uint64_t generation = 0;
  std::uint64_t focus_stamp = 0;
  orchestrator_setup::SetupFocusMove move = orchestrator_setup::SetupFocusMove::Forward;
  friend bool operator==(const OrchestratorSetupKey&, const OrchestratorSetupKey&) = default;
};

// The family's variants, in catalogue order.
using OrchestratorMessages =
    runtime::MessageTypeList<workspace::ToggleSidePanelView, workspace::ToggleWindowSidePanelView,
                             OrchestratorBrowserEvent, OrchestratorProjectContextLoaded,
                             OrchestratorWorkbenchStarted, ShellOpenDone, OrchestratorDirectoryOpened,
                             OrchestratorSetupEvent, OrchestratorRegistrationDone,
                             OrchestratorDirectoryPicked, OrchestratorSetupKey>;

}  // namespace velbrin::orchestrator
