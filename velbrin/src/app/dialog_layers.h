#pragma once

// The dialogs and panels a window stacks above its content, bottom first. Each dialog's own view
// draws its card (with its backdrop and dismiss behaviour); the frame only decides which are open
// in this window and in what order they lie. While the program closes its sessions (a pending
// shutdown) only the keyboard shortcuts overlay and the closing overlay are drawn.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/app_state.h"
#include "runtime/view_element.h"

namespace velbrin::app {

enum class DialogLayer : std::uint8_t {
  SshHostEditor,         // every window
  AddProjectChooser,     // every window
  ProjectEditor,         // every window
  SessionHistory,        // every window
  TestAgent,             // every window
  OpenFileConfirmation,  // its window only
  ShareDialog,           // its window only
  JoinDialog,            // its window only
  AgentBridge,           // its window only, while shown
  LaunchOptions,         // its window only
  LauncherMenu,          // every window
  SessionMenu,           // its window only
  ScheduledInputEditor,  // its window only
  MemoryTransfer,        // its window only
  CommandPalette,        // its window only
  ScheduledTasksPanel,   // its window only
  LocationPicker,        // every window
  KeyboardShortcuts,     // also while sessions close
  SettingsEditor,        // its window only
  ProviderEditor,        // every window
  ClosingSessions,       // every window while sessions close
};

// The launcher over the window's content, when it is shown; every window draws it. Its entries
// open the location pickers, the join dialog and the Agent Bridge dialog.
std::optional<runtime::AppElement> launcher_menu_layer(const agent_state::AgentsState& agents,
                                                       const runtime::WorkspaceState& workspace,
                                                       const runtime::LookState& look,
                                                       runtime::WindowId window);

std::vector<DialogLayer> open_dialog_layers(const app::App& app, runtime::WindowId window);

// The layer's element over the whole window. The keyboard shortcuts and closing overlays are drawn
// with the window's overlays: their layers are empty.
runtime::AppElement dialog_layer_view(const app::App& app, runtime::WindowId window, DialogLayer layer);

}  // namespace velbrin::app
