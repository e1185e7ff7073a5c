#pragma once

// The launch presets editor of the settings page: the presets of launch_config.json and the form
// of the one being edited.

#include <optional>
#include <string>
#include <vector>

#include "agent_usage/codex_config.h"
#include "runtime/editor_content.h"
#include "stores/launch_config.h"
#include "ui_rules/settings_choices.h"

namespace velbrin::settings_dialog {

// The preset the form edits; `saved` is false for a new one not yet written.
struct LaunchPresetForm {
  std::string id;
  bool saved = false;
  std::string name;
  ui_rules::LaunchFormChoices choices;
  runtime::EditorContent env_editor;
  bool delete_confirmation = false;
  friend bool operator==(const LaunchPresetForm&, const LaunchPresetForm&) = default;
};

struct LaunchPresetsEditor {
  std::vector<stores::LaunchPreset> presets;  // the file's as last read or written
  std::optional<LaunchPresetForm> form;
  std::optional<std::string> error;
  agent_usage::CodexCatalogue codex_catalogue;  // the local Codex's
  friend bool operator==(const LaunchPresetsEditor&, const LaunchPresetsEditor&) = default;
};

}  // namespace velbrin::settings_dialog
