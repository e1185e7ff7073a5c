/*
 * Turns user actions and background results into plain value structs, one type per event, with the
 * event's data as public members. Each type has its own number as a compile-time constant, running
 * from 100 to 199 in declaration order, and a memberwise equality; there is no other behaviour. A
 * message that names a row by index, or only says that the current selection should run, depends
 * on lists and selections kept by its receiver. The palette loads travel the other way: they bring
 * a whole list together with a window and a request or generation number that ties the list to
 * what asked for it.
 */
#pragma once

// AppMessage variants 100 to 199: pane chrome, sidebar, session palette, scheduled input, launcher, launch
// options, command palette and settings. Included through app_message.h only.

#include <map>
#include <string>
#include <unordered_set>

#include "app/message_records.h"

namespace velbrin::app {

struct PasteSelection {
  // Static, so it is read as PasteSelection::kNumber without an object, adds nothing to a
  // message's size and takes no part in equality. The value is a literal, not a position, so
  // moving a struct leaves its number alone. No two types in this range share a number, and a new
  // one has to keep that true.
  static constexpr std::uint16_t kNumber = 100;
  // No text travels with the request, so what gets pasted is settled when the message is handled,
  // not when it is built.
  PaneId pane;
  // Compares the data members in declaration order and stops at the first difference. It accepts
  // two messages of the same type only, so mixing two message types does not compile. If a
  // member's type has no equality, this operator becomes deleted, and the error shows up where
  // messages are compared, not here.
  friend bool operator==(const PasteSelection&, const PasteSelection&) = default;
};
struct TitleBarDragStarted {
  static constexpr std::uint16_t kNumber = 101;
  WindowId window;
  friend bool operator==(const TitleBarDragStarted&, const TitleBarDragStarted&) = default;
};
// Holds no target state, so the result depends on the window's state at handling time, and two of
// these in a row are not the same as one. WindowMaximizedReported is the message that carries a
// definite maximized value.
struct ToggleMaximizeWindow {
  static constexpr std::uint16_t kNumber = 102;
  WindowId window;
  friend bool operator==(const ToggleMaximizeWindow&, const ToggleMaximizeWindow&) = default;
};
struct ToggleFullscreenWindow {
  static constexpr std::uint16_t kNumber = 103;
  WindowId window;
  friend bool operator==(const ToggleFullscreenWindow&, const ToggleFullscreenWindow&) = default;
};
struct MinimizeWindow {
  static constexpr std::uint16_t kNumber = 104;
  WindowId window;
  friend bool operator==(const MinimizeWindow&, const MinimizeWindow&) = default;
};
// Has the same data as WindowCloseRequested but is a separate type, so a receiver can treat the
// two routes to closing a window differently.
struct CloseWindowClicked {
  static constexpr std::uint16_t kNumber = 105;
  WindowId window;
  friend bool operator==(const CloseWindowClicked&, const CloseWindowClicked&) = default;
};
struct ShowStatusNotice {
  static constexpr std::uint16_t kNumber = 106;
  // An empty optional and an engaged empty string are different values here and compare unequal,
  // so a receiver has to test for presence before it looks at the text.
  std::optional<std::string> text;
  friend bool operator==(const ShowStatusNotice&, const ShowStatusNotice&) = default;
};
struct ToggleSidebarSearch {
  static constexpr std::uint16_t kNumber = 107;
  // With no data members there is nothing to compare, so two of these are equal whatever the
  // circumstances. The same holds for the other empty messages: the type is the whole content.
  friend bool operator==(const ToggleSidebarSearch&, const ToggleSidebarSearch&) = default;
};
struct SidebarSearchChanged {
  static constexpr std::uint16_t kNumber = 108;
  // Carries a complete string, not a single edit, so a receiver can replace its copy without
  // knowing the previous text.
  std::string text;
  friend bool operator==(const SidebarSearchChanged&, const SidebarSearchChanged&) = default;
};
struct ToggleSidebarGroup {
  static constexpr std::uint16_t kNumber = 109;
  // Part of the group's identity together with id: {false, "a"} and {true, "a"} are different
  // messages, so state keyed by id alone would mix the two kinds of group.
  bool ssh = false;
  std::string id;
  friend bool operator==(const ToggleSidebarGroup&, const ToggleSidebarGroup&) = default;
};
struct OpenProjectRow {
  static constexpr std::uint16_t kNumber = 110;
  std::string project_id;
  friend bool operator==(const OpenProjectRow&, const OpenProjectRow&) = default;
};
struct ToggleProjectAgentMenu {
  static constexpr std::uint16_t kNumber = 111;
  std::string project_id;
  friend bool operator==(const ToggleProjectAgentMenu&, const ToggleProjectAgentMenu&) = default;
};
struct LaunchProjectAgent {
  static constexpr std::uint16_t kNumber = 112;
  std::string project_id;
  // Falls back to ClaudeCode when left out: LaunchProjectAgent{"p1"} asks for that agent, and
  // nothing in the message shows that the choice was a default.
  AgentKind agent = AgentKind::ClaudeCode;
  friend bool operator==(const LaunchProjectAgent&, const LaunchProjectAgent&) = default;
};
// Names no window and no divider, unlike SplitDividerPressed, so the message itself cannot tell
// one splitter from another.
struct SidePanelSplitterPressed {
  static constexpr std::uint16_t kNumber = 113;
  friend bool operator==(const SidePanelSplitterPressed&, const SidePanelSplitterPressed&) = default;
};
struct SidePanelWidthAuto {
  static constexpr std::uint16_t kNumber = 114;
  friend bool operator==(const SidePanelWidthAuto&, const SidePanelWidthAuto&) = default;
};
struct SplitDividerPressed {
  static constexpr std::uint16_t kNumber = 115;
  WindowId window;
  NodeId split;
  // Read together with window and split: divider 0 of one split and divider 0 of another give
  // unequal messages.
  std::uint64_t divider = 0;
  friend bool operator==(const SplitDividerPressed&, const SplitDividerPressed&) = default;
};
struct RevealSessionPane {
  static constexpr std::uint16_t kNumber = 116;
  PaneId pane;
  friend bool operator==(const RevealSessionPane&, const RevealSessionPane&) = default;
};
struct ExpandSessionRow {
  static constexpr std::uint16_t kNumber = 117;
  PaneId pane;
  friend bool operator==(const ExpandSessionRow&, const ExpandSessionRow&) = default;
};
struct OpenSessionPalette {
  static constexpr std::uint16_t kNumber = 118;
  WindowId window;
  PaneId pane;
  friend bool operator==(const OpenSessionPalette&, const OpenSessionPalette&) = default;
};
// Opening names a window and a pane but closing names neither, so closing can only mean the
// palette the receiver currently holds open.
struct CloseSessionPalette {
  static constexpr std::uint16_t kNumber = 119;
  friend bool operator==(const CloseSessionPalette&, const CloseSessionPalette&) = default;
};
struct SessionPaletteLoaded {
  static constexpr std::uint16_t kNumber = 120;
  std::vector<PromptHistoryEntry> prompts;
  WindowId window;
  // Lets a receiver match this reply to the load that asked for it, since a slow earlier load can
  // finish after a later one. Replies with equal prompts but different request numbers compare
  // unequal.
  std::uint64_t request = 0;
  std::unordered_set<std::string> hidden_keys;  // of the palette's scope, read with the prompts
  // Prompts are compared in order, so the same entries in another order make the messages differ.
  // The hidden keys are an unordered set, and there the iteration order has no effect on equality.
  friend bool operator==(const SessionPaletteLoaded&, const SessionPaletteLoaded&) = default;
};
struct UsePalettePrompt {
  static constexpr std::uint16_t kNumber = 121;
  // A position, not an identity: it has meaning only against the prompt list it was taken from.
  // Since 0 is also the default, a message built without an index is the same as one for position
  // 0.
  std::uint64_t index = 0;
  friend bool operator==(const UsePalettePrompt&, const UsePalettePrompt&) = default;
};
struct ShowAllPalettePrompts {
  static constexpr std::uint16_t kNumber = 122;
  friend bool operator==(const ShowAllPalettePrompts&, const ShowAllPalettePrompts&) = default;
};
struct HidePalettePrompt {
  static constexpr std::uint16_t kNumber = 123;
  // Counts in the same way as UsePalettePrompt::index; the message holds neither the prompt nor
  // its key, so a receiver must look up the entry before it can add to the hidden keys.
  std::uint64_t index = 0;
  friend bool operator==(const HidePalettePrompt&, const HidePalettePrompt&) = default;
};
struct OpenMemoryTransfer {
  static constexpr std::uint16_t kNumber = 124;
  friend bool operator==(const OpenMemoryTransfer&, const OpenMemoryTransfer&) = default;
};
struct OpenScheduleEditor {
  static constexpr std::uint16_t kNumber = 125;
  WindowId window;
  PaneId pane;
  friend bool operator==(const OpenScheduleEditor&, const OpenScheduleEditor&) = default;
};
struct ScheduleTextAction {
  static constexpr std::uint16_t kNumber = 126;
  // Carries an editor action and no string, so the text itself has to live with the receiver, and
  // actions have to be applied in the order they arrive.
  TextEditorAction action;
  friend bool operator==(const ScheduleTextAction&, const ScheduleTextAction&) = default;
};
struct ScheduleFormEvent {
  static constexpr std::uint16_t kNumber = 127;
  ScheduleFormEditEvent event;
  friend bool operator==(const ScheduleFormEvent&, const ScheduleFormEvent&) = default;
};
struct UseContinuePreset {
  static constexpr std::uint16_t kNumber = 128;
  friend bool operator==(const UseContinuePreset&, const UseContinuePreset&) = default;
};
struct SetScheduleSubmit {
  static constexpr std::uint16_t kNumber = 129;
  // States the wanted value instead of asking for a flip, so handling the same message twice
  // leaves the same setting as handling it once.
  bool submit = false;
  friend bool operator==(const SetScheduleSubmit&, const SetScheduleSubmit&) = default;
};
struct SetScheduleWaitForReady {
  static constexpr std::uint16_t kNumber = 130;
  bool wait_for_ready = false;
  friend bool operator==(const SetScheduleWaitForReady&, const SetScheduleWaitForReady&) = default;
};
// Brings no form data along. What is saved comes from the state built up by ScheduleTextAction,
// ScheduleFormEvent, SetScheduleSubmit and SetScheduleWaitForReady, so those must have been
// applied before this one is handled.
struct SaveScheduledInput {
  static constexpr std::uint16_t kNumber = 131;
  friend bool operator==(const SaveScheduledInput&, const SaveScheduledInput&) = default;
};
struct CloseScheduleEditor {
  static constexpr std::uint16_t kNumber = 132;
  friend bool operator==(const CloseScheduleEditor&, const CloseScheduleEditor&) = default;
};
struct OpenSchedulePanel {
  static constexpr std::uint16_t kNumber = 133;
  WindowId window;
  friend bool operator==(const OpenSchedulePanel&, const OpenSchedulePanel&) = default;
};
struct CloseSchedulePanel {
  static constexpr std::uint16_t kNumber = 134;
  friend bool operator==(const CloseSchedulePanel&, const CloseSchedulePanel&) = default;
};
struct ResumeTaskSession {
  static constexpr std::uint16_t kNumber = 135;
  std::string id;
  friend bool operator==(const ResumeTaskSession&, const ResumeTaskSession&) = default;
};
struct OpenTaskInProject {
  static constexpr std::uint16_t kNumber = 136;
  std::string id;
  // Unlike ResumeTaskSession, which passes only the id, this message also chooses an agent, with
  // ClaudeCode as the value when the sender names none.
  AgentKind agent = AgentKind::ClaudeCode;
  friend bool operator==(const OpenTaskInProject&, const OpenTaskInProject&) = default;
};
struct CancelScheduledInput {
  static constexpr std::uint16_t kNumber = 137;
  std::string id;
  friend bool operator==(const CancelScheduledInput&, const CancelScheduledInput&) = default;
};
// Has the same single id as CancelScheduledInput, so only the type separates removing a record
// from cancelling an input; sending the wrong one still compiles.
struct RemoveScheduledRecord {
  static constexpr std::uint16_t kNumber = 138;
  std::string id;
  friend bool operator==(const RemoveScheduledRecord&, const RemoveScheduledRecord&) = default;
};
// Lists no ids, so which records count as finished is decided at handling time. A record that
// finishes between the click and the handling can be included.
struct ClearFinishedScheduledInputs {
  static constexpr std::uint16_t kNumber = 139;
  friend bool operator==(const ClearFinishedScheduledInputs&, const ClearFinishedScheduledInputs&) = default;
};
struct RetryScheduledInput {
  static constexpr std::uint16_t kNumber = 140;
  std::string id;
  friend bool operator==(const RetryScheduledInput&, const RetryScheduledInput&) = default;
};
struct PauseSchedulePlan {
  static constexpr std::uint16_t kNumber = 141;
  std::string id;
  friend bool operator==(const PauseSchedulePlan&, const PauseSchedulePlan&) = default;
};
struct ResumePlanOnSession {
  static constexpr std::uint16_t kNumber = 142;
  std::string id;
  // Has no initializer here, so a message built from the id alone gets whatever a default
  // SessionChoice is. Senders that mean a particular session have to pass it.
  SessionChoice session;
  friend bool operator==(const ResumePlanOnSession&, const ResumePlanOnSession&) = default;
};
// Carries no time, so a receiver that compares due times has to read the clock itself. A late tick
// therefore works with the time of handling, not with the time it was sent.
struct ScheduledInputsTick {
  static constexpr std::uint16_t kNumber = 143;
  friend bool operator==(const ScheduledInputsTick&, const ScheduledInputsTick&) = default;
};
struct ScheduleWindowKey {
  static constexpr std::uint16_t kNumber = 144;
  LogicalKey key;
  WindowId window;
  // Placed last with a default, so a key without modifiers can be built as {key, window}.
  Modifiers modifiers = 0;
  friend bool operator==(const ScheduleWindowKey&, const ScheduleWindowKey&) = default;
};
struct SetMemoryTransferOption {
  static constexpr std::uint16_t kNumber = 145;
  // Comes before the option, so positional initialization reads {true, option}; a designated
  // initializer has to keep this order too. An omitted option means AgentsRules.
  bool on = false;
  MemoryTransferOption option = MemoryTransferOption::AgentsRules;
  friend bool operator==(const SetMemoryTransferOption&, const SetMemoryTransferOption&) = default;
};
// Takes no list of options; the set to insert is what earlier SetMemoryTransferOption messages
// left switched on or off in the receiver's state.
struct InsertMemoryTransfer {
  static constexpr std::uint16_t kNumber = 146;
  friend bool operator==(const InsertMemoryTransfer&, const InsertMemoryTransfer&) = default;
};
struct CancelMemoryTransfer {
  static constexpr std::uint16_t kNumber = 147;
  friend bool operator==(const CancelMemoryTransfer&, const CancelMemoryTransfer&) = default;
};
struct ToggleLauncherOverlay {
  static constexpr std::uint16_t kNumber = 148;
  bool new_session = false;
  friend bool operator==(const ToggleLauncherOverlay&, const ToggleLauncherOverlay&) = default;
};
struct CloseLauncherOverlay {
  static constexpr std::uint16_t kNumber = 149;
  friend bool operator==(const CloseLauncherOverlay&, const CloseLauncherOverlay&) = default;
};
struct RemoteClaudeTranscriptsListed {
  static constexpr std::uint16_t kNumber = 150;
  RemoteTranscriptListing listing;
  friend bool operator==(const RemoteClaudeTranscriptsListed&,
                         const RemoteClaudeTranscriptsListed&) = default;
};
// Identified by a string id, unlike the index-based palette messages: if row 2 becomes row 3
// before the click is handled, the id still names the same session.
struct ResumeRecentLaunch {
  static constexpr std::uint16_t kNumber = 151;
  std::string session_id;  // the stored list can change between showing a row and its click
  friend bool operator==(const ResumeRecentLaunch&, const ResumeRecentLaunch&) = default;
};
struct LaunchAgentInProject {
  static constexpr std::uint16_t kNumber = 152;
  std::string project_id;
  AgentKind agent = AgentKind::ClaudeCode;
  friend bool operator==(const LaunchAgentInProject&, const LaunchAgentInProject&) = default;
};
struct ToggleLauncherProjectRow {
  static constexpr std::uint16_t kNumber = 153;
  // A row key instead of a position, so the expanded state can follow its row when the list is
  // reordered.
  std::string key;
  friend bool operator==(const ToggleLauncherProjectRow&, const ToggleLauncherProjectRow&) = default;
};
struct LaunchAgentInFolder {
  static constexpr std::uint16_t kNumber = 154;
  std::string path;
  // Needed beside path because the same path text can exist in more than one place, for example
  // locally and on a remote host. Both take part in equality.
  AgentLocation location;
  AgentKind agent = AgentKind::ClaudeCode;
  friend bool operator==(const LaunchAgentInFolder&, const LaunchAgentInFolder&) = default;
};
// Identifies the place by path and location as LaunchAgentInFolder does, but leaves out the agent,
// so an entry cannot be forgotten for one agent only.
struct ForgetRecentLocation {
  static constexpr std::uint16_t kNumber = 155;
  std::string path;
  AgentLocation location;
  friend bool operator==(const ForgetRecentLocation&, const ForgetRecentLocation&) = default;
};
struct ToggleLauncherLocationRow {
  static constexpr std::uint16_t kNumber = 156;
  std::string key;
  friend bool operator==(const ToggleLauncherLocationRow&, const ToggleLauncherLocationRow&) = default;
};
struct OpenLaunchOptions {
  static constexpr std::uint16_t kNumber = 157;
  // The only launch options message that says what is being launched. The later changes, the
  // preset saves and LaunchWithOptions carry no subject, so the receiver has to keep this one for
  // as long as the options are open.
  LaunchSubject subject;
  AgentKind agent = AgentKind::ClaudeCode;
  friend bool operator==(const OpenLaunchOptions&, const OpenLaunchOptions&) = default;
};
struct LaunchOptionsModelChanged {
  static constexpr std::uint16_t kNumber = 158;
  // Absence is a value of its own, so a receiver can tell "no model chosen" from a model whose
  // text is empty.
  std::optional<std::string> model;
  friend bool operator==(const LaunchOptionsModelChanged&, const LaunchOptionsModelChanged&) = default;
};
struct LaunchOptionsPermissionChanged {
  static constexpr std::uint16_t kNumber = 159;
  PermissionChoice permission;
  friend bool operator==(const LaunchOptionsPermissionChanged&,
                         const LaunchOptionsPermissionChanged&) = default;
};
struct LaunchOptionsEffortChanged {
  static constexpr std::uint16_t kNumber = 160;
  // Holds 0 to 255 and the type sets no tighter limit. Brace-initializing it from a non-constant
  // int is a narrowing error, so senders need an explicit cast.
  std::uint8_t effort = 0;
  friend bool operator==(const LaunchOptionsEffortChanged&, const LaunchOptionsEffortChanged&) = default;
};
struct LaunchOptionsProviderChanged {
  static constexpr std::uint16_t kNumber = 161;
  std::optional<std::string> provider_id;
  friend bool operator==(const LaunchOptionsProviderChanged&, const LaunchOptionsProviderChanged&) = default;
};
struct LaunchOptionsPresetChosen {
  static constexpr std::uint16_t kNumber = 162;
  // An empty optional lets the sender report that no preset is chosen, without reserving a special
  // id for that.
  std::optional<std::string> preset_id;
  friend bool operator==(const LaunchOptionsPresetChosen&, const LaunchOptionsPresetChosen&) = default;
};
struct LaunchOptionsRememberToggled {
  static constexpr std::uint16_t kNumber = 163;
  // Despite the word Toggled, this is the new value and not a request to flip the old one.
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
// Names no preset, so the one to overwrite must already be known to the receiver, for example from
// the last LaunchOptionsPresetChosen.
struct UpdateLaunchPreset {
  static constexpr std::uint16_t kNumber = 166;
  friend bool operator==(const UpdateLaunchPreset&, const UpdateLaunchPreset&) = default;
};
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
  TextEditorAction action;
  friend bool operator==(const LaunchOptionsEnvEdited&, const LaunchOptionsEnvEdited&) = default;
};
struct TogglePalette {
  static constexpr std::uint16_t kNumber = 170;
  friend bool operator==(const TogglePalette&, const TogglePalette&) = default;
};
struct ClosePalette {
  static constexpr std::uint16_t kNumber = 171;
  friend bool operator==(const ClosePalette&, const ClosePalette&) = default;
};
struct PaletteQueryChanged {
  static constexpr std::uint16_t kNumber = 172;
  std::string query;
  friend bool operator==(const PaletteQueryChanged&, const PaletteQueryChanged&) = default;
};
struct PaletteCategoryChosen {
  static constexpr std::uint16_t kNumber = 173;
  std::uint8_t category = 0;
  friend bool operator==(const PaletteCategoryChosen&, const PaletteCategoryChosen&) = default;
};
struct MovePaletteSelection {
  static constexpr std::uint16_t kNumber = 174;
  // One message covers both directions. The default is false, so MovePaletteSelection{} means the
  // opposite of forward, not "no movement".
  bool forward = false;
  friend bool operator==(const MovePaletteSelection&, const MovePaletteSelection&) = default;
};
// Acts on the selection the receiver holds, so pending MovePaletteSelection and
// PaletteQueryChanged messages must be handled first or another entry runs. RunPaletteEntry avoids
// that dependence on the selection by passing an index.
struct RunPaletteSelection {
  static constexpr std::uint16_t kNumber = 175;
  friend bool operator==(const RunPaletteSelection&, const RunPaletteSelection&) = default;
};
struct RunPaletteSelectionAlternate {
  static constexpr std::uint16_t kNumber = 176;
  friend bool operator==(const RunPaletteSelectionAlternate&, const RunPaletteSelectionAlternate&) = default;
};
struct RunPaletteEntry {
  static constexpr std::uint16_t kNumber = 177;
  std::uint64_t index = 0;
  friend bool operator==(const RunPaletteEntry&, const RunPaletteEntry&) = default;
};
struct RunPaletteEntryAlternate {
  static constexpr std::uint16_t kNumber = 178;
  std::uint64_t index = 0;
  friend bool operator==(const RunPaletteEntryAlternate&, const RunPaletteEntryAlternate&) = default;
};
struct PalettePromptHistoryLoaded {
  static constexpr std::uint16_t kNumber = 179;
  std::vector<PromptHistoryEntry> entries;
  WindowId window;
  // Ties the loaded entries to one round of loading. Being the last member, it is also compared
  // last: two messages with equal long lists are walked entry by entry before a differing
  // generation makes them unequal.
  std::uint64_t generation = 0;
  friend bool operator==(const PalettePromptHistoryLoaded&, const PalettePromptHistoryLoaded&) = default;
};
// Arrives separately from PalettePromptHistoryLoaded, with its own generation, so a receiver must
// cope with either list coming first or with only one of them being there.
struct PaletteSessionsLoaded {
  static constexpr std::uint16_t kNumber = 180;
  std::vector<AgentSession> sessions;
  WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const PaletteSessionsLoaded&, const PaletteSessionsLoaded&) = default;
};
struct StartWindowEdgeResize {
  static constexpr std::uint16_t kNumber = 181;
  WindowId window;
  std::uint8_t direction = 0;
  friend bool operator==(const StartWindowEdgeResize&, const StartWindowEdgeResize&) = default;
};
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
struct SettingChanged {
  static constexpr std::uint16_t kNumber = 187;
  settings::SettingValue value;
  // Says which setting the value belongs to. Type and field are not tied together here, so a value
  // of the wrong kind for its field compiles and has to be caught by the receiver.
  std::uint8_t field = 0;
  friend bool operator==(const SettingChanged&, const SettingChanged&) = default;
};
struct SettingTextEdited {
  static constexpr std::uint16_t kNumber = 188;
  std::string text;
  std::uint8_t field = 0;
  friend bool operator==(const SettingTextEdited&, const SettingTextEdited&) = default;
};
// Carries the field but not the text, so the text has to be kept from the latest SettingTextEdited
// with the same field number.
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
// Joins two steps in one message, so no other message can be handled between closing the settings
// and opening the launcher, as could happen with two separate ones.
struct CloseSettingsOpenLauncher {
  static constexpr std::uint16_t kNumber = 193;
  friend bool operator==(const CloseSettingsOpenLauncher&, const CloseSettingsOpenLauncher&) = default;
};
struct FontFamiliesLoaded {
  static constexpr std::uint16_t kNumber = 194;
  // Compared in order, so a list sorted differently counts as a different message. The stand_ins
  // map below allows one installed family per foreign name, while several foreign names may share
  // the same installed family.
  std::vector<FontFamily> families;
  // Families of another system that an installed family stands in for here, with that family.
  std::map<std::string, std::string> stand_ins;
  friend bool operator==(const FontFamiliesLoaded&, const FontFamiliesLoaded&) = default;
};
struct ShowAllFontsToggled {
  static constexpr std::uint16_t kNumber = 195;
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
  // Removal goes by position while AddFontFallback goes by name. Removing index 0 shifts the rest
  // down by one, so an index taken before that removal no longer points at the same family.
  std::uint64_t index = 0;
  friend bool operator==(const RemoveFontFallback&, const RemoveFontFallback&) = default;
};
struct BeginShortcutCapture {
  static constexpr std::uint16_t kNumber = 199;
  // A view that owns no characters: the text it points to must outlive the message, including any
  // time spent in a queue. A string literal meets this, a temporary std::string does not. Equality
  // compares the characters, not the addresses.
  std::string_view action;
  friend bool operator==(const BeginShortcutCapture&, const BeginShortcutCapture&) = default;
};

}  // namespace velbrin::app
