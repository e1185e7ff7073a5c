/*
 * Plain value types that carry what the user does in the settings editor, and the results it waits
 * for, as messages. Each struct holds only the data its receiver can't already know, a static
 * catalogue number and a defaulted equality that compares the data members. The controls in
 * row_control.cpp build some of them, such as SettingChanged and FontPreviewChanged, when a row is
 * used. The numbers run from 182 to 203 and then from 318 to 333, and SettingsMessages at the end
 * names the types in that same order, so a new variant needs both a number and a place in the
 * list.
 */
#pragma once

// The settings editor, its fonts and its shortcut editor. Each variant keeps its catalogue number
// (message_catalogue.h).

#include <map>

#include "agent_state/launch_records.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"
#include "ui_rules/font_family.h"

namespace velbrin::settings_dialog {

// There are no data members, so any two of these compare equal; the number is static and takes no
// part in the comparison. The same holds for the other empty variants below.
struct OpenSettings {
  static constexpr std::uint16_t kNumber = 182;
  friend bool operator==(const OpenSettings&, const OpenSettings&) = default;
};
struct OpenSettingsAbout {
  static constexpr std::uint16_t kNumber = 183;
  friend bool operator==(const OpenSettingsAbout&, const OpenSettingsAbout&) = default;
};
struct CloseSettings {
  static constexpr std::uint16_t kNumber = 184;
  friend bool operator==(const CloseSettings&, const CloseSettings&) = default;
};
struct SelectSettingsSection {
  static constexpr std::uint16_t kNumber = 185;
  std::uint8_t section = 0;
  friend bool operator==(const SelectSettingsSection&, const SelectSettingsSection&) = default;
};
struct SettingsSearchChanged {
  static constexpr std::uint16_t kNumber = 186;
  std::string text;
  friend bool operator==(const SettingsSearchChanged&, const SettingsSearchChanged&) = default;
};
// Carries a finished value of the setting's own type. The field is a SettingField cast to a byte,
// so the enum has to stay within 0 to 255. The value comes first and the field second, and brace
// initialisation such as SettingChanged{value, field} relies on that order.
struct SettingChanged {
  static constexpr std::uint16_t kNumber = 187;
  settings::SettingValue value;
  std::uint8_t field = 0;
  friend bool operator==(const SettingChanged&, const SettingChanged&) = default;
};
// Unlike SettingChanged this holds raw text, which may be half typed and need not parse as a value
// of the field.
struct SettingTextEdited {
  static constexpr std::uint16_t kNumber = 188;
  std::string text;
  std::uint8_t field = 0;
  friend bool operator==(const SettingTextEdited&, const SettingTextEdited&) = default;
};
// No text travels with the commit, only the field, so the receiver has to know the text already
// from the edits that came before.
struct CommitSettingText {
  static constexpr std::uint16_t kNumber = 189;
  std::uint8_t field = 0;
  friend bool operator==(const CommitSettingText&, const CommitSettingText&) = default;
};
struct SettingsEscape {
  static constexpr std::uint16_t kNumber = 190;
  friend bool operator==(const SettingsEscape&, const SettingsEscape&) = default;
};
struct OpenSettingsFile {
  static constexpr std::uint16_t kNumber = 191;
  friend bool operator==(const OpenSettingsFile&, const OpenSettingsFile&) = default;
};
struct OpenThemesFolder {
  static constexpr std::uint16_t kNumber = 192;
  friend bool operator==(const OpenThemesFolder&, const OpenThemesFolder&) = default;
};
struct CloseSettingsOpenLauncher {
  static constexpr std::uint16_t kNumber = 193;
  friend bool operator==(const CloseSettingsOpenLauncher&, const CloseSettingsOpenLauncher&) = default;
};
// The family names are compared exactly, case included, when a row checks whether a font is
// installed. In the map the key is the family that is missing here and the mapped value is the
// installed one.
struct FontFamiliesLoaded {
  static constexpr std::uint16_t kNumber = 194;
  std::vector<ui_rules::FontFamily> families;
  // Families of another system that an installed family stands in for here, with that family.
  std::map<std::string, std::string> stand_ins;
  friend bool operator==(const FontFamiliesLoaded&, const FontFamiliesLoaded&) = default;
};
struct ShowAllFontsToggled {
  static constexpr std::uint16_t kNumber = 195;
  // The new position of the switch, not a request to flip it, so a repeated message still names
  // the same state.
  bool show_all = false;
  friend bool operator==(const ShowAllFontsToggled&, const ShowAllFontsToggled&) = default;
};
struct FallbackInputChanged {
  static constexpr std::uint16_t kNumber = 196;
  std::string text;
  friend bool operator==(const FallbackInputChanged&, const FallbackInputChanged&) = default;
};
struct AddFontFallback {
  static constexpr std::uint16_t kNumber = 197;
  std::string family;
  friend bool operator==(const AddFontFallback&, const AddFontFallback&) = default;
};
struct RemoveFontFallback {
  static constexpr std::uint16_t kNumber = 198;
  // A position in the fallback list as it stood when the row was built. Removing entry 1 of three
  // moves entry 2 down to 1, so an index from before a change can name another family.
  std::uint64_t index = 0;
  friend bool operator==(const RemoveFontFallback&, const RemoveFontFallback&) = default;
};
struct BeginShortcutCapture {
  static constexpr std::uint16_t kNumber = 199;
  // A view, not a copy: the characters must outlive the message, so point it at text with static
  // lifetime and never at a temporary string. The same goes for the other shortcut messages.
  std::string_view action;
  friend bool operator==(const BeginShortcutCapture&, const BeginShortcutCapture&) = default;
};
struct ShortcutCaptured {
  static constexpr std::uint16_t kNumber = 200;
  // The outcome comes before the action in this struct, so both are given in that order when it is
  // brace initialised.
  runtime::Outcome<shortcuts::KeyChord> result;
  std::string_view action;
  friend bool operator==(const ShortcutCaptured&, const ShortcutCaptured&) = default;
};
struct DisableShortcut {
  static constexpr std::uint16_t kNumber = 201;
  std::string_view action;
  friend bool operator==(const DisableShortcut&, const DisableShortcut&) = default;
};
struct ResetShortcut {
  static constexpr std::uint16_t kNumber = 202;
  std::string_view action;
  friend bool operator==(const ResetShortcut&, const ResetShortcut&) = default;
};
struct CancelShortcutCapture {
  static constexpr std::uint16_t kNumber = 203;
  friend bool operator==(const CancelShortcutCapture&, const CancelShortcutCapture&) = default;
};

// The text typed into a family picker (FontFamily, FontBoldFamily or FontItalicFamily).
struct FontPickerQueryChanged {
  static constexpr std::uint16_t kNumber = 318;
  // Here the field comes before the text, the reverse of SettingTextEdited; brace initialisation
  // follows this order.
  std::uint8_t field = 0;
  std::string text;
  friend bool operator==(const FontPickerQueryChanged&, const FontPickerQueryChanged&) = default;
};
// The family under the pointer or the arrow keys in the open primary family list; none once it
// closes.
struct FontPreviewChanged {
  static constexpr std::uint16_t kNumber = 319;
  // A default-built message therefore ends the preview, which is what the picker sends when its
  // list closes.
  std::optional<std::string> family;
  friend bool operator==(const FontPreviewChanged&, const FontPreviewChanged&) = default;
};

// The launch presets editor of the settings page.
struct OpenLaunchPresetsEditor {
  static constexpr std::uint16_t kNumber = 320;
  friend bool operator==(const OpenLaunchPresetsEditor&, const OpenLaunchPresetsEditor&) = default;
};
struct CloseLaunchPresetsEditor {
  static constexpr std::uint16_t kNumber = 321;
  friend bool operator==(const CloseLaunchPresetsEditor&, const CloseLaunchPresetsEditor&) = default;
};
struct LaunchPresetPicked {
  static constexpr std::uint16_t kNumber = 322;
  std::string id;
  friend bool operator==(const LaunchPresetPicked&, const LaunchPresetPicked&) = default;
};
struct NewLaunchPreset {
  static constexpr std::uint16_t kNumber = 323;
  friend bool operator==(const NewLaunchPreset&, const NewLaunchPreset&) = default;
};
struct LaunchPresetNameEdited {
  static constexpr std::uint16_t kNumber = 324;
  std::string text;
  friend bool operator==(const LaunchPresetNameEdited&, const LaunchPresetNameEdited&) = default;
};
struct LaunchPresetAgentPicked {
  static constexpr std::uint16_t kNumber = 325;
  // The default names a real agent, so a sender that forgets to set it picks that agent without
  // any error.
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const LaunchPresetAgentPicked&, const LaunchPresetAgentPicked&) = default;
};
struct LaunchPresetModelPicked {
  static constexpr std::uint16_t kNumber = 326;
  // None and an empty string are different values to the equality below.
  std::optional<std::string> model;
  friend bool operator==(const LaunchPresetModelPicked&, const LaunchPresetModelPicked&) = default;
};
struct LaunchPresetPermissionPicked {
  static constexpr std::uint16_t kNumber = 327;
  // Has no initialiser here, unlike the agent above, so give the value when building the message.
  agent_state::PermissionChoice permission;
  friend bool operator==(const LaunchPresetPermissionPicked&, const LaunchPresetPermissionPicked&) = default;
};
struct LaunchPresetEffortPicked {
  static constexpr std::uint16_t kNumber = 328;
  std::optional<std::string> effort;  // as Codex spells it; none: no effort
  friend bool operator==(const LaunchPresetEffortPicked&, const LaunchPresetEffortPicked&) = default;
};
struct LaunchPresetProviderPicked {
  static constexpr std::uint16_t kNumber = 329;
  std::optional<std::string> provider_id;
  friend bool operator==(const LaunchPresetProviderPicked&, const LaunchPresetProviderPicked&) = default;
};
struct LaunchPresetEnvEdited {
  static constexpr std::uint16_t kNumber = 330;
  // One editing action and not the resulting text, unlike LaunchPresetNameEdited, so the outcome
  // depends on the actions being applied in the order they were sent.
  runtime::TextEditorAction action;
  friend bool operator==(const LaunchPresetEnvEdited&, const LaunchPresetEnvEdited&) = default;
};
// Carries none of the form's contents; what gets saved has to come from the state built up by the
// picks and edits before it.
struct SaveLaunchPresetForm {
  static constexpr std::uint16_t kNumber = 331;
  friend bool operator==(const SaveLaunchPresetForm&, const SaveLaunchPresetForm&) = default;
};
// Neither this message nor the confirmation below names a preset, so both refer to whichever one
// the receiver holds as current.
struct AskDeleteLaunchPreset {
  static constexpr std::uint16_t kNumber = 332;
  friend bool operator==(const AskDeleteLaunchPreset&, const AskDeleteLaunchPreset&) = default;
};
struct ConfirmDeleteLaunchPreset {
  static constexpr std::uint16_t kNumber = 333;
  friend bool operator==(const ConfirmDeleteLaunchPreset&, const ConfirmDeleteLaunchPreset&) = default;
};

// The family's variants, in catalogue order.
using SettingsMessages = runtime::MessageTypeList<
    OpenSettings, OpenSettingsAbout, CloseSettings, SelectSettingsSection, SettingsSearchChanged,
    SettingChanged, SettingTextEdited, CommitSettingText, SettingsEscape, OpenSettingsFile, OpenThemesFolder,
    CloseSettingsOpenLauncher, FontFamiliesLoaded, ShowAllFontsToggled, FallbackInputChanged, AddFontFallback,
    RemoveFontFallback, BeginShortcutCapture, ShortcutCaptured, DisableShortcut, ResetShortcut,
    CancelShortcutCapture, FontPickerQueryChanged, FontPreviewChanged, OpenLaunchPresetsEditor,
    CloseLaunchPresetsEditor, LaunchPresetPicked, NewLaunchPreset, LaunchPresetNameEdited,
    LaunchPresetAgentPicked, LaunchPresetModelPicked, LaunchPresetPermissionPicked, LaunchPresetEffortPicked,
    LaunchPresetProviderPicked, LaunchPresetEnvEdited, SaveLaunchPresetForm, AskDeleteLaunchPreset,
    ConfirmDeleteLaunchPreset>;

}  // namespace velbrin::settings_dialog
