/*
 * Gives the launch options dialog one plain struct per event and gathers the structs in a type
 * list, which is the family that update_launch_options takes. The dialog's controls build most of
 * them, and the Escape key builds the closing one. A struct holds at most the new value that was
 * reported; the rest of the dialog's state stays in the open dialog. The numbers run from 157 to
 * 169 without a gap and the list follows the same order, so a new message needs both a number and
 * a place in the list.
 */
#pragma once

// The launch options dialog and its presets. Each variant keeps its catalogue number
// (message_catalogue.h).

#include "agent_state/launch_records.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::agents {

struct OpenLaunchOptions {
  static constexpr std::uint16_t kNumber = 157;
  agent_state::LaunchSubject subject;
  // This is the session kind, while the form holds a stores::AgentKind; launch_with_options
  // converts back with launch_agent when it starts the agent.
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const OpenLaunchOptions&, const OpenLaunchOptions&) = default;
};
struct LaunchOptionsModelChanged {
  static constexpr std::uint16_t kNumber = 158;
  // No model is a different value from an empty string, and the two compare unequal.
  std::optional<std::string> model;
  friend bool operator==(const LaunchOptionsModelChanged&, const LaunchOptionsModelChanged&) = default;
};
struct LaunchOptionsPermissionChanged {
  static constexpr std::uint16_t kNumber = 159;
  agent_state::PermissionChoice permission;
  friend bool operator==(const LaunchOptionsPermissionChanged&,
                         const LaunchOptionsPermissionChanged&) = default;
};
struct LaunchOptionsEffortChanged {
  static constexpr std::uint16_t kNumber = 160;
  std::optional<std::string> effort;  // as Codex spells it; none: no effort
  friend bool operator==(const LaunchOptionsEffortChanged&, const LaunchOptionsEffortChanged&) = default;
};
struct LaunchOptionsProviderChanged {
  static constexpr std::uint16_t kNumber = 161;
  std::optional<std::string> provider_id;
  friend bool operator==(const LaunchOptionsProviderChanged&, const LaunchOptionsProviderChanged&) = default;
};
struct LaunchOptionsPresetChosen {
  static constexpr std::uint16_t kNumber = 162;
  // None stands for the "Temporary" entry, which preset_row puts first with an empty id.
  std::optional<std::string> preset_id;
  friend bool operator==(const LaunchOptionsPresetChosen&, const LaunchOptionsPresetChosen&) = default;
};
struct LaunchOptionsRememberToggled {
  static constexpr std::uint16_t kNumber = 163;
  // Carries the state the box should have, not a request to flip it.
  bool remember = false;
  friend bool operator==(const LaunchOptionsRememberToggled&, const LaunchOptionsRememberToggled&) = default;
};
struct LaunchOptionsPresetNameChanged {
  static constexpr std::uint16_t kNumber = 164;
  std::string text;
  friend bool operator==(const LaunchOptionsPresetNameChanged&,
                         const LaunchOptionsPresetNameChanged&) = default;
};
struct SaveLaunchOptionsAsPreset {
  static constexpr std::uint16_t kNumber = 165;
  friend bool operator==(const SaveLaunchOptionsAsPreset&, const SaveLaunchOptionsAsPreset&) = default;
};
// The view offers this only while the form is based on a preset and has been modified.
struct UpdateLaunchPreset {
  static constexpr std::uint16_t kNumber = 166;
  friend bool operator==(const UpdateLaunchPreset&, const UpdateLaunchPreset&) = default;
};
// Needs no fields, because launch_with_options reads the choices from the open dialog.
struct LaunchWithOptions {
  static constexpr std::uint16_t kNumber = 167;
  friend bool operator==(const LaunchWithOptions&, const LaunchWithOptions&) = default;
};
struct CloseLaunchOptions {
  static constexpr std::uint16_t kNumber = 168;
  friend bool operator==(const CloseLaunchOptions&, const CloseLaunchOptions&) = default;
};
struct LaunchOptionsEnvEdited {
  static constexpr std::uint16_t kNumber = 169;
  runtime::TextEditorAction action;
  friend bool operator==(const LaunchOptionsEnvEdited&, const LaunchOptionsEnvEdited&) = default;
};

// The family's variants, in catalogue order.
using LaunchOptionsMessages =
    runtime::MessageTypeList<OpenLaunchOptions, LaunchOptionsModelChanged, LaunchOptionsPermissionChanged,
                             LaunchOptionsEffortChanged, LaunchOptionsProviderChanged,
                             LaunchOptionsPresetChosen, LaunchOptionsRememberToggled,
                             LaunchOptionsPresetNameChanged, SaveLaunchOptionsAsPreset, UpdateLaunchPreset,
                             LaunchWithOptions, CloseLaunchOptions, LaunchOptionsEnvEdited>;

}  // namespace velbrin::agents
