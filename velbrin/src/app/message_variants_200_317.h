/*
 * Carries dialog input, window reports and the results of slow work as plain value structs,
 * numbered from 200 to 317 in declaration order and compared member by member. Multi-step flows
 * are split over several types: a form is opened, its fields arrive one message at a time, an
 * empty message asks for the save or test, and a separate message returns the outcome. The forms,
 * selections and pending requests between those steps are state the receiver keeps, so order
 * matters within a flow. Replies to work that can overlap often carry a generation, serial or
 * request number so they can be matched to their request.
 */
#pragma once

// AppMessage variants 200 to 317: shortcuts, self-update, sign-in, SSH hosts, projects, location picker,
// windows, native surfaces, tabs, file links and the test loop. Included through app_message.h only.

#include "app/message_records.h"

namespace velbrin::app {

struct ShortcutCaptured {
  static constexpr std::uint16_t kNumber = 200;
  Outcome<shortcuts::KeyChord> result;
  // Repeats the action that the capture was begun for, so the result can be applied without
  // consulting other state. It is a non-owning view, so its characters must stay alive until the
  // message has been handled.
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
// Names no action, unlike BeginShortcutCapture, so it can only refer to the capture the receiver
// has in progress.
struct CancelShortcutCapture {
  static constexpr std::uint16_t kNumber = 203;
  friend bool operator==(const CancelShortcutCapture&, const CancelShortcutCapture&) = default;
};
struct CheckForUpdates {
  static constexpr std::uint16_t kNumber = 204;
  // Tells a check the user asked for from one started without them. UpdateCheckFinished and
  // UpdatePrepared repeat it, so the distinction survives through both asynchronous steps without
  // being stored elsewhere.
  bool manual = false;
  friend bool operator==(const CheckForUpdates&, const CheckForUpdates&) = default;
};
struct UpdateCheckFinished {
  static constexpr std::uint16_t kNumber = 205;
  // Has two layers: the Outcome describes the check itself, and the optional inside lets a
  // completed check report that there is no update. Code that has unwrapped the Outcome still has
  // to test the optional before it reads an UpdateInfo.
  Outcome<std::optional<UpdateInfo>> result;
  bool manual = false;
  friend bool operator==(const UpdateCheckFinished&, const UpdateCheckFinished&) = default;
};
struct UpdatePrepared {
  static constexpr std::uint16_t kNumber = 206;
  Outcome<PreparedUpdate> result;
  // Sits beside the result, not inside it, so the update's details are still at hand whatever the
  // Outcome holds.
  UpdateInfo info;
  bool manual = false;
  friend bool operator==(const UpdatePrepared&, const UpdatePrepared&) = default;
};
// Holds the same result type as UpdatePrepared but neither info nor manual, so a receiver that
// still needs those has to keep them from the earlier message.
struct UpdateConfirmed {
  static constexpr std::uint16_t kNumber = 207;
  Outcome<PreparedUpdate> result;
  friend bool operator==(const UpdateConfirmed&, const UpdateConfirmed&) = default;
};
struct UpdateActionPressed {
  static constexpr std::uint16_t kNumber = 208;
  friend bool operator==(const UpdateActionPressed&, const UpdateActionPressed&) = default;
};
struct UpdateInstallerResult {
  static constexpr std::uint16_t kNumber = 209;
  // Presence is the signal here: an empty optional means no error text was given, while an engaged
  // empty string still counts as an error being present.
  std::optional<std::string> error;
  friend bool operator==(const UpdateInstallerResult&, const UpdateInstallerResult&) = default;
};
struct StartGitHubSignIn {
  static constexpr std::uint16_t kNumber = 210;
  friend bool operator==(const StartGitHubSignIn&, const StartGitHubSignIn&) = default;
};
// First reply of the device sign-in, followed by DeviceSignInPolled and CopilotTokenReceived. The
// three carry the provider id because the user can select another provider while a request is
// running, and the result must not land on that one.
struct DeviceCodeReceived {
  static constexpr std::uint16_t kNumber = 211;
  Outcome<DeviceCode> result;
  std::string provider_id;  // the provider the sign-in was started for
  friend bool operator==(const DeviceCodeReceived&, const DeviceCodeReceived&) = default;
};
// Carries neither a code nor a time, so a poll that it triggers has to use the device code and
// timing kept from DeviceCodeReceived.
struct DeviceSignInTick {
  static constexpr std::uint16_t kNumber = 212;
  friend bool operator==(const DeviceSignInTick&, const DeviceSignInTick&) = default;
};
struct DeviceSignInPolled {
  static constexpr std::uint16_t kNumber = 213;
  // Uses its own result type instead of the Outcome used by the neighbouring steps. In a device
  // sign-in a poll can also answer that the user has not finished yet, which is neither a success
  // nor a final failure.
  PollOutcome result;
  std::string provider_id;  // the provider the sign-in was started for
  friend bool operator==(const DeviceSignInPolled&, const DeviceSignInPolled&) = default;
};
struct CopilotTokenReceived {
  static constexpr std::uint16_t kNumber = 214;
  Outcome<CopilotSignIn> result;
  std::string provider_id;  // the provider the sign-in was started for
  friend bool operator==(const CopilotTokenReceived&, const CopilotTokenReceived&) = default;
};
struct CancelGitHubSignIn {
  static constexpr std::uint16_t kNumber = 215;
  friend bool operator==(const CancelGitHubSignIn&, const CancelGitHubSignIn&) = default;
};
struct SignOutGitHub {
  static constexpr std::uint16_t kNumber = 216;
  friend bool operator==(const SignOutGitHub&, const SignOutGitHub&) = default;
};
struct RefreshCopilotModels {
  static constexpr std::uint16_t kNumber = 217;
  friend bool operator==(const RefreshCopilotModels&, const RefreshCopilotModels&) = default;
};
struct CopilotModelsLoaded {
  static constexpr std::uint16_t kNumber = 218;
  // Comes without a provider id or a request number, unlike the sign-in replies, so two results
  // with the same names cannot be told apart.
  Outcome<std::vector<std::string>> result;
  friend bool operator==(const CopilotModelsLoaded&, const CopilotModelsLoaded&) = default;
};
// Does not contain the code, so copying works only while the receiver still holds the one from
// DeviceCodeReceived.
struct CopyDeviceCode {
  static constexpr std::uint16_t kNumber = 219;
  friend bool operator==(const CopyDeviceCode&, const CopyDeviceCode&) = default;
};
struct OpenDeviceVerificationPage {
  static constexpr std::uint16_t kNumber = 220;
  friend bool operator==(const OpenDeviceVerificationPage&, const OpenDeviceVerificationPage&) = default;
};
struct AddSshHost {
  static constexpr std::uint16_t kNumber = 221;
  friend bool operator==(const AddSshHost&, const AddSshHost&) = default;
};
// Passes the id of an existing host, where AddSshHost passes nothing. The later form messages do
// not repeat it, so the receiver has to remember whether it is editing a host or adding one.
struct EditSshHost {
  static constexpr std::uint16_t kNumber = 222;
  std::string host_id;
  friend bool operator==(const EditSshHost&, const EditSshHost&) = default;
};
struct CloseSshHostForm {
  static constexpr std::uint16_t kNumber = 223;
  friend bool operator==(const CloseSshHostForm&, const CloseSshHostForm&) = default;
};
struct SetSshHostFormMode {
  static constexpr std::uint16_t kNumber = 224;
  // Selects a form mode and has nothing to do with the manual flag of the update messages. It
  // gives the mode outright, so a repeated message changes nothing further.
  bool manual = false;
  friend bool operator==(const SetSshHostFormMode&, const SetSshHostFormMode&) = default;
};
struct ChooseSshHostAlias {
  static constexpr std::uint16_t kNumber = 225;
  std::string alias;
  friend bool operator==(const ChooseSshHostAlias&, const ChooseSshHostAlias&) = default;
};
struct SshHostFieldChanged {
  static constexpr std::uint16_t kNumber = 226;
  std::string text;
  // Selects which input the text belongs to. It defaults to 0, so a sender that leaves it out
  // addresses field 0 instead of causing an error.
  std::uint8_t field = 0;
  friend bool operator==(const SshHostFieldChanged&, const SshHostFieldChanged&) = default;
};
struct TestSshHost {
  static constexpr std::uint16_t kNumber = 227;
  friend bool operator==(const TestSshHost&, const TestSshHost&) = default;
};
struct SshHostTestFinished {
  static constexpr std::uint16_t kNumber = 228;
  std::string host_id;
  std::string message;
  std::uint8_t state = 0;
  // Separates test runs of the same host: if the user changes a field and tests again, the first
  // run can still finish later, and host_id alone would not show which result is the older one.
  std::uint64_t generation = 0;
  friend bool operator==(const SshHostTestFinished&, const SshHostTestFinished&) = default;
};
struct SaveSshHost {
  static constexpr std::uint16_t kNumber = 229;
  friend bool operator==(const SaveSshHost&, const SaveSshHost&) = default;
};
struct SshHostSaved {
  static constexpr std::uint16_t kNumber = 230;
  // Returns a whole catalog instead of the one changed host, so the receiver can replace its copy
  // in one step. SshHostDeleted, ProjectSaved and ProjectRemoved use the same result type and can
  // share that handling.
  Outcome<projects::ProjectCatalog> result;
  friend bool operator==(const SshHostSaved&, const SshHostSaved&) = default;
};
// First half of a two-step deletion. Neither this nor ConfirmDeleteSshHost names a host, so both
// rely on the one the receiver has open, which must not change between the question and the
// answer.
struct AskDeleteSshHost {
  static constexpr std::uint16_t kNumber = 231;
  friend bool operator==(const AskDeleteSshHost&, const AskDeleteSshHost&) = default;
};
struct ConfirmDeleteSshHost {
  static constexpr std::uint16_t kNumber = 232;
  friend bool operator==(const ConfirmDeleteSshHost&, const ConfirmDeleteSshHost&) = default;
};
struct SshHostDeleted {
  static constexpr std::uint16_t kNumber = 233;
  Outcome<projects::ProjectCatalog> result;
  friend bool operator==(const SshHostDeleted&, const SshHostDeleted&) = default;
};
struct OpenAddProjectChooser {
  static constexpr std::uint16_t kNumber = 234;
  friend bool operator==(const OpenAddProjectChooser&, const OpenAddProjectChooser&) = default;
};
struct CloseAddProjectChooser {
  static constexpr std::uint16_t kNumber = 235;
  friend bool operator==(const CloseAddProjectChooser&, const CloseAddProjectChooser&) = default;
};
struct ChooserDistributionsLoaded {
  static constexpr std::uint16_t kNumber = 236;
  std::vector<std::string> names;
  friend bool operator==(const ChooserDistributionsLoaded&, const ChooserDistributionsLoaded&) = default;
};
struct ChooseNewProjectTarget {
  static constexpr std::uint16_t kNumber = 237;
  NewProjectTarget target;
  friend bool operator==(const ChooseNewProjectTarget&, const ChooseNewProjectTarget&) = default;
};
struct AddProjectForTarget {
  static constexpr std::uint16_t kNumber = 238;
  // Says how name is to be read, so the pair belongs together: the same name with ssh true and
  // with ssh false makes two different messages.
  bool ssh = false;
  std::string name;
  friend bool operator==(const AddProjectForTarget&, const AddProjectForTarget&) = default;
};
struct EditProject {
  static constexpr std::uint16_t kNumber = 239;
  std::string project_id;
  friend bool operator==(const EditProject&, const EditProject&) = default;
};
struct CloseProjectEditor {
  static constexpr std::uint16_t kNumber = 240;
  friend bool operator==(const CloseProjectEditor&, const CloseProjectEditor&) = default;
};
struct ProjectEditorTextChanged {
  static constexpr std::uint16_t kNumber = 241;
  std::string text;
  // Chooses which of two texts changed: true for the directory, false for the other one. As false
  // is the default, ProjectEditorTextChanged{"abc"} does not touch the directory.
  bool directory = false;
  friend bool operator==(const ProjectEditorTextChanged&, const ProjectEditorTextChanged&) = default;
};
struct BrowseProjectFolder {
  static constexpr std::uint16_t kNumber = 242;
  friend bool operator==(const BrowseProjectFolder&, const BrowseProjectFolder&) = default;
};
struct ProjectFolderPicked {
  static constexpr std::uint16_t kNumber = 243;
  // Empty when no folder comes back, for example after a cancelled dialog. That is distinct from
  // an engaged empty string, so the previous folder can be kept in the first case.
  std::optional<std::string> folder;
  friend bool operator==(const ProjectFolderPicked&, const ProjectFolderPicked&) = default;
};
struct OpenProjectSubfolder {
  static constexpr std::uint16_t kNumber = 244;
  // A name and not a full path, so it has to be joined to the folder being shown when the message
  // is handled. ProjectFolderUp depends on that folder in the same way.
  std::string folder_name;
  friend bool operator==(const OpenProjectSubfolder&, const OpenProjectSubfolder&) = default;
};
struct ProjectFolderUp {
  static constexpr std::uint16_t kNumber = 245;
  friend bool operator==(const ProjectFolderUp&, const ProjectFolderUp&) = default;
};
struct ProjectFolderListed {
  static constexpr std::uint16_t kNumber = 246;
  Outcome<ProjectFolderListing> result;
  // Needed because listings can finish out of order: if request 4 for one folder answers after
  // request 5 for the next, the number shows that the late listing no longer belongs to the folder
  // on display.
  std::uint64_t request_id = 0;
  friend bool operator==(const ProjectFolderListed&, const ProjectFolderListed&) = default;
};
struct SaveProject {
  static constexpr std::uint16_t kNumber = 247;
  friend bool operator==(const SaveProject&, const SaveProject&) = default;
};
struct ProjectSaved {
  static constexpr std::uint16_t kNumber = 248;
  Outcome<projects::ProjectCatalog> result;
  friend bool operator==(const ProjectSaved&, const ProjectSaved&) = default;
};
// Carries no project id, and neither does ConfirmRemoveProject, so the project is the one in the
// open editor.
struct AskRemoveProject {
  static constexpr std::uint16_t kNumber = 249;
  friend bool operator==(const AskRemoveProject&, const AskRemoveProject&) = default;
};
struct ConfirmRemoveProject {
  static constexpr std::uint16_t kNumber = 250;
  friend bool operator==(const ConfirmRemoveProject&, const ConfirmRemoveProject&) = default;
};
struct ProjectRemoved {
  static constexpr std::uint16_t kNumber = 251;
  Outcome<projects::ProjectCatalog> result;
  friend bool operator==(const ProjectRemoved&, const ProjectRemoved&) = default;
};
struct OpenProjectSessions {
  static constexpr std::uint16_t kNumber = 252;
  std::string project_id;
  friend bool operator==(const OpenProjectSessions&, const OpenProjectSessions&) = default;
};
struct CloseProjectSessions {
  static constexpr std::uint16_t kNumber = 253;
  friend bool operator==(const CloseProjectSessions&, const CloseProjectSessions&) = default;
};
struct ProjectSessionsLoaded {
  static constexpr std::uint16_t kNumber = 254;
  std::string project_id;
  std::vector<SessionGroup> groups;
  // Complements project_id: closing and reopening the sessions of one project gives two loads with
  // the same project id, and only this number tells them apart.
  std::uint64_t request_id = 0;
  friend bool operator==(const ProjectSessionsLoaded&, const ProjectSessionsLoaded&) = default;
};
struct ToggleSessionGroup {
  static constexpr std::uint16_t kNumber = 255;
  // A raw number where other messages use AgentKind, so the compiler does not stop a value that
  // matches no agent. Code that turns it into an enum or an index has to check the range first.
  std::uint8_t agent = 0;
  friend bool operator==(const ToggleSessionGroup&, const ToggleSessionGroup&) = default;
};
struct ToggleSessionGroupShowAll {
  static constexpr std::uint16_t kNumber = 256;
  std::uint8_t agent = 0;
  friend bool operator==(const ToggleSessionGroupShowAll&, const ToggleSessionGroupShowAll&) = default;
};
struct OpenProjectSession {
  static constexpr std::uint16_t kNumber = 257;
  // Holds the entire session record instead of an index into the loaded groups, so the message
  // stays usable if the groups are reloaded before it is handled.
  AgentSession session;
  friend bool operator==(const OpenProjectSession&, const OpenProjectSession&) = default;
};
struct ToggleProjectSessionSearch {
  static constexpr std::uint16_t kNumber = 258;
  friend bool operator==(const ToggleProjectSessionSearch&, const ToggleProjectSessionSearch&) = default;
};
struct ProjectSessionSearchChanged {
  static constexpr std::uint16_t kNumber = 259;
  std::string text;
  friend bool operator==(const ProjectSessionSearchChanged&, const ProjectSessionSearchChanged&) = default;
};
struct OpenLocalLocationPicker {
  static constexpr std::uint16_t kNumber = 260;
  friend bool operator==(const OpenLocalLocationPicker&, const OpenLocalLocationPicker&) = default;
};
struct OpenLocationPicker {
  static constexpr std::uint16_t kNumber = 261;
  // A small number instead of an enum. OpenLocalLocationPicker needs none because its type already
  // states the target.
  std::uint8_t target_kind = 0;
  friend bool operator==(const OpenLocationPicker&, const OpenLocationPicker&) = default;
};
struct CloseLocationPicker {
  static constexpr std::uint16_t kNumber = 262;
  friend bool operator==(const CloseLocationPicker&, const CloseLocationPicker&) = default;
};
// Kept apart from CloseLocationPicker and LocationPickerBack, so the receiver can decide from its
// current state what the key does instead of the sender fixing one meaning.
struct LocationPickerEscape {
  static constexpr std::uint16_t kNumber = 263;
  friend bool operator==(const LocationPickerEscape&, const LocationPickerEscape&) = default;
};
struct LocationPickerBack {
  static constexpr std::uint16_t kNumber = 264;
  friend bool operator==(const LocationPickerBack&, const LocationPickerBack&) = default;
};
struct SelectWslDistribution {
  static constexpr std::uint16_t kNumber = 265;
  std::string distribution;
  friend bool operator==(const SelectWslDistribution&, const SelectWslDistribution&) = default;
};
struct SshDestinationChanged {
  static constexpr std::uint16_t kNumber = 266;
  std::string text;
  friend bool operator==(const SshDestinationChanged&, const SshDestinationChanged&) = default;
};
struct MoveSshAliasSelection {
  static constexpr std::uint16_t kNumber = 267;
  // Moves by one direction flag and holds no position. The default is false, so a message built
  // without a value means up.
  bool down = false;
  friend bool operator==(const MoveSshAliasSelection&, const MoveSshAliasSelection&) = default;
};
// Has no destination in it; that comes from the text or alias selection the receiver holds, so
// SshDestinationChanged and MoveSshAliasSelection have to be handled before it.
struct ConnectSshDestination {
  static constexpr std::uint16_t kNumber = 268;
  friend bool operator==(const ConnectSshDestination&, const ConnectSshDestination&) = default;
};
struct PickSshAlias {
  static constexpr std::uint16_t kNumber = 269;
  // Passes the alias by name, so unlike ConnectSshDestination it does not depend on the current
  // selection.
  std::string alias;
  friend bool operator==(const PickSshAlias&, const PickSshAlias&) = default;
};
struct SshFieldChanged {
  static constexpr std::uint16_t kNumber = 270;
  std::string text;
  std::uint8_t field = 0;
  friend bool operator==(const SshFieldChanged&, const SshFieldChanged&) = default;
};
struct StartRemoteBrowsing {
  static constexpr std::uint16_t kNumber = 271;
  friend bool operator==(const StartRemoteBrowsing&, const StartRemoteBrowsing&) = default;
};
struct PickerPathChanged {
  static constexpr std::uint16_t kNumber = 272;
  std::string text;
  friend bool operator==(const PickerPathChanged&, const PickerPathChanged&) = default;
};
// The path is not included, so the one opened is the text from the last PickerPathChanged that was
// handled.
struct OpenTypedPath {
  static constexpr std::uint16_t kNumber = 273;
  friend bool operator==(const OpenTypedPath&, const OpenTypedPath&) = default;
};
struct OpenFolderEntry {
  static constexpr std::uint16_t kNumber = 274;
  // Only the entry's name, which is meaningful relative to the folder on display. The same name
  // clicked under two different folders gives two equal messages.
  std::string name;
  friend bool operator==(const OpenFolderEntry&, const OpenFolderEntry&) = default;
};
struct FolderListingLoaded {
  static constexpr std::uint16_t kNumber = 275;
  Outcome<PickerFolderListing> result;
  // Orders folder loads in the way request_id does for project folders: after quick navigation, a
  // reply whose serial is not the latest can be recognized and dropped.
  std::uint64_t serial = 0;
  friend bool operator==(const FolderListingLoaded&, const FolderListingLoaded&) = default;
};
struct ToggleHiddenFolders {
  static constexpr std::uint16_t kNumber = 276;
  friend bool operator==(const ToggleHiddenFolders&, const ToggleHiddenFolders&) = default;
};
struct SetLaunchAgent {
  static constexpr std::uint16_t kNumber = 277;
  std::uint8_t agent = 0;
  friend bool operator==(const SetLaunchAgent&, const SetLaunchAgent&) = default;
};
// Gathers nothing itself: both the place and the agent come from state set earlier, the agent
// through SetLaunchAgent.
struct StartAtLocation {
  static constexpr std::uint16_t kNumber = 278;
  friend bool operator==(const StartAtLocation&, const StartAtLocation&) = default;
};
struct SshAliasesLoaded {
  static constexpr std::uint16_t kNumber = 279;
  std::vector<SshAlias> aliases;
  friend bool operator==(const SshAliasesLoaded&, const SshAliasesLoaded&) = default;
};
struct WslDistributionsLoaded {
  static constexpr std::uint16_t kNumber = 280;
  std::vector<std::string> distributions;
  friend bool operator==(const WslDistributionsLoaded&, const WslDistributionsLoaded&) = default;
};
struct WindowOpened {
  static constexpr std::uint16_t kNumber = 281;
  // Optional because a window can be reported without a pane, so it must be tested before use. It
  // precedes window in the struct, which matters for positional initialization.
  std::optional<PaneId> pane;
  WindowId window;
  WindowKind kind = WindowKind::Main;
  // Defaults to false, so a sender has to opt in explicitly; a report that leaves it out does not
  // permit a native surface.
  bool native_surface_allowed = false;
  friend bool operator==(const WindowOpened&, const WindowOpened&) = default;
};
struct WindowClosed {
  static constexpr std::uint16_t kNumber = 282;
  WindowId window;
  friend bool operator==(const WindowClosed&, const WindowClosed&) = default;
};
struct WindowGeometryChanged {
  static constexpr std::uint16_t kNumber = 283;
  WindowId window;
  // Position and size are separately optional, so a move can be reported without a size and a
  // resize without a position. An absent member means "not reported" and must not be taken as
  // zero, or the stored geometry would be overwritten.
  std::optional<Point> position;
  std::optional<Size> size;
  friend bool operator==(const WindowGeometryChanged&, const WindowGeometryChanged&) = default;
};
struct WindowUnfocused {
  static constexpr std::uint16_t kNumber = 284;
  WindowId window;
  friend bool operator==(const WindowUnfocused&, const WindowUnfocused&) = default;
};
struct WindowMinimizedReported {
  static constexpr std::uint16_t kNumber = 285;
  WindowId window;
  // Has three states: minimized, not minimized and unknown. Testing the optional itself only asks
  // whether a value is present, so an engaged false passes that test; the value has to be read
  // separately.
  std::optional<bool> minimized;
  friend bool operator==(const WindowMinimizedReported&, const WindowMinimizedReported&) = default;
};
struct WindowHandleReported {
  static constexpr std::uint16_t kNumber = 286;
  // Absence is expressed by the optional and not by a zero handle, so a receiver needs no reserved
  // number for "no handle".
  std::optional<std::uint64_t> native_handle;
  WindowId window;
  friend bool operator==(const WindowHandleReported&, const WindowHandleReported&) = default;
};
struct NativeSurfaceAttachFinished {
  static constexpr std::uint16_t kNumber = 287;
  Outcome<NativeSurface> result;
  WindowId window;
  // Attaching takes time, and the window may have moved on to another surface by then. Window and
  // generation together show whether the result still concerns the current attempt.
  std::uint64_t generation = 0;
  friend bool operator==(const NativeSurfaceAttachFinished&, const NativeSurfaceAttachFinished&) = default;
};
struct NativeSurfaceStopFinished {
  static constexpr std::uint16_t kNumber = 288;
  // Decides how generation below is to be read, so it has to be checked before that number is
  // compared with anything. The default is Lifecycle, which means a stale stop must set its kind
  // explicitly.
  NativeStopKind kind = NativeStopKind::Lifecycle;
  WindowId window;
  std::optional<std::string> error;
  std::uint64_t generation = 0;  // the stale-stop id for the stale kind
  friend bool operator==(const NativeSurfaceStopFinished&, const NativeSurfaceStopFinished&) = default;
};
struct NativeSurfaceVisibleFinished {
  static constexpr std::uint16_t kNumber = 289;
  SurfaceWaitResult result;
  WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const NativeSurfaceVisibleFinished&, const NativeSurfaceVisibleFinished&) = default;
};
// Matched by overlay sequence alone, with no window, whereas NativeSurfaceVisibleFinished is
// matched by window and generation. The two numbers count different things and must not be
// compared with each other.
struct NativeSurfaceHideFinished {
  static constexpr std::uint16_t kNumber = 290;
  SurfaceWaitResult result;
  std::uint64_t overlay_sequence = 0;
  friend bool operator==(const NativeSurfaceHideFinished&, const NativeSurfaceHideFinished&) = default;
};
struct InputClaimEnded {
  static constexpr std::uint16_t kNumber = 291;
  std::uint64_t claim_id = 0;
  friend bool operator==(const InputClaimEnded&, const InputClaimEnded&) = default;
};
struct ClaimedPaneKeyPressed {
  static constexpr std::uint16_t kNumber = 292;
  ClaimedKey key;
  // Names the claim under which the key was taken, so a key that arrives after InputClaimEnded
  // with the same id can be recognized as late. Two presses of one key under different claims are
  // unequal.
  std::uint64_t claim_id = 0;
  std::uint64_t input_epoch = 0;
  friend bool operator==(const ClaimedPaneKeyPressed&, const ClaimedPaneKeyPressed&) = default;
};
struct WindowOcclusionReported {
  static constexpr std::uint16_t kNumber = 293;
  std::vector<WindowOcclusion> windows;
  // One number for the entire list, so the window entries form a single snapshot to be accepted or
  // ignored together. The list is compared in order, so the same entries in another order give an
  // unequal message.
  std::uint64_t focus_sequence = 0;
  friend bool operator==(const WindowOcclusionReported&, const WindowOcclusionReported&) = default;
};
struct WindowMaximizedReported {
  static constexpr std::uint16_t kNumber = 294;
  WindowId window;
  // Reports the state itself, unlike ToggleMaximizeWindow, so a receiver can store it directly and
  // a repeated report does no harm.
  bool maximized = false;
  friend bool operator==(const WindowMaximizedReported&, const WindowMaximizedReported&) = default;
};
struct WindowFullscreenReported {
  static constexpr std::uint16_t kNumber = 295;
  WindowId window;
  bool fullscreen = false;
  friend bool operator==(const WindowFullscreenReported&, const WindowFullscreenReported&) = default;
};
struct WindowFocused {
  static constexpr std::uint16_t kNumber = 296;
  WindowId window;
  friend bool operator==(const WindowFocused&, const WindowFocused&) = default;
};
struct DockBackRequested {
  static constexpr std::uint16_t kNumber = 297;
  WindowId window;
  friend bool operator==(const DockBackRequested&, const DockBackRequested&) = default;
};
struct WindowCloseRequested {
  static constexpr std::uint16_t kNumber = 298;
  WindowId window;
  friend bool operator==(const WindowCloseRequested&, const WindowCloseRequested&) = default;
};
// Answers the close question without naming a window, as CloseCancelled does. The window from the
// earlier request has to be kept until one of the two arrives, and cleared then so that a later
// answer does not act on it.
struct CloseConfirmed {
  static constexpr std::uint16_t kNumber = 299;
  friend bool operator==(const CloseConfirmed&, const CloseConfirmed&) = default;
};
struct CloseCancelled {
  static constexpr std::uint16_t kNumber = 300;
  friend bool operator==(const CloseCancelled&, const CloseCancelled&) = default;
};
struct TabPressed {
  static constexpr std::uint16_t kNumber = 301;
  WindowId window;
  NodeId group;
  // Located by window and group first: tab 0 in one group and tab 0 in another are different
  // messages. TabGroupPressed leaves the number out, for a press that concerns the group and no
  // particular tab.
  std::uint64_t tab = 0;
  friend bool operator==(const TabPressed&, const TabPressed&) = default;
};
struct TabGroupPressed {
  static constexpr std::uint16_t kNumber = 302;
  WindowId window;
  NodeId group;
  friend bool operator==(const TabGroupPressed&, const TabGroupPressed&) = default;
};
struct DragMoved {
  static constexpr std::uint16_t kNumber = 303;
  WindowId window;
  // Floating-point, and compared exactly by the defaulted equality: 10.0 and 10.00001 differ, and
  // a message with a NaN coordinate is not even equal to itself.
  float x = 0;
  float y = 0;
  friend bool operator==(const DragMoved&, const DragMoved&) = default;
};
struct PointerGrabsReleased {
  static constexpr std::uint16_t kNumber = 304;
  friend bool operator==(const PointerGrabsReleased&, const PointerGrabsReleased&) = default;
};
// Has no coordinates, so the drop point is the last one that DragMoved delivered; a move handled
// after the release would come too late to count.
struct DragReleased {
  static constexpr std::uint16_t kNumber = 305;
  friend bool operator==(const DragReleased&, const DragReleased&) = default;
};
struct FileLinkCandidatesFound {
  static constexpr std::uint16_t kNumber = 306;
  // Candidates are sent whole because the later choice returns only an index. Context, position
  // and share are not repeated by that choice either, so the receiver has to hold on to this
  // complete message until a candidate is chosen or the list is dismissed.
  std::vector<std::string> candidates;
  FileLinkContext context;
  Point position;
  bool share = false;
  friend bool operator==(const FileLinkCandidatesFound&, const FileLinkCandidatesFound&) = default;
};
// Carries the same context, position and share flag as FileLinkCandidatesFound but a single link,
// so it can be acted on without a choice step in between.
struct FileLinkActivated {
  static constexpr std::uint16_t kNumber = 307;
  std::string link;
  FileLinkContext context;
  Point position;
  bool share = false;
  friend bool operator==(const FileLinkActivated&, const FileLinkActivated&) = default;
};
struct FileLinkCandidateChosen {
  static constexpr std::uint16_t kNumber = 308;
  // A position in the candidates of the last FileLinkCandidatesFound. With three candidates the
  // usable values are 0 to 2; the type itself sets no upper limit, and 0 is what an omitted index
  // becomes.
  std::uint64_t index = 0;
  friend bool operator==(const FileLinkCandidateChosen&, const FileLinkCandidateChosen&) = default;
};
struct FileLinkCandidatesDismissed {
  static constexpr std::uint16_t kNumber = 309;
  friend bool operator==(const FileLinkCandidatesDismissed&, const FileLinkCandidatesDismissed&) = default;
};
struct TestAgentDialogOpened {
  static constexpr std::uint16_t kNumber = 310;
  std::uint64_t target_session = 0;
  friend bool operator==(const TestAgentDialogOpened&, const TestAgentDialogOpened&) = default;
};
struct TestRequestEdited {
  static constexpr std::uint16_t kNumber = 311;
  // An edit and not the finished text, unlike the string in TestAgentInstructionsChanged, so
  // skipping or reordering one leaves the request text different from what was typed.
  TextEditorAction action;
  friend bool operator==(const TestRequestEdited&, const TestRequestEdited&) = default;
};
struct TestAgentInstructionsChanged {
  static constexpr std::uint16_t kNumber = 312;
  std::string text;
  friend bool operator==(const TestAgentInstructionsChanged&, const TestAgentInstructionsChanged&) = default;
};
struct TestAgentChosen {
  static constexpr std::uint16_t kNumber = 313;
  std::string label;
  // A position, whereas target_session in the neighbouring messages names the session directly, so
  // the two numbers cannot be exchanged. The label travels with it and also counts in equality.
  std::uint64_t session_index = 0;
  friend bool operator==(const TestAgentChosen&, const TestAgentChosen&) = default;
};
// Empty, so the request, the instructions and the agent are taken from what the dialog messages
// before it left in the receiver's state. Handling TestAgentDialogClosed first could clear them.
struct TestRequestSent {
  static constexpr std::uint16_t kNumber = 314;
  friend bool operator==(const TestRequestSent&, const TestRequestSent&) = default;
};
struct TestAgentDialogClosed {
  static constexpr std::uint16_t kNumber = 315;
  friend bool operator==(const TestAgentDialogClosed&, const TestAgentDialogClosed&) = default;
};
// Only a wake-up call: it does not say which test or report is due, so the receiver has to find
// that in its own state, and ticks that arrive with nothing pending should cost nothing.
struct TestLoopTick {
  static constexpr std::uint16_t kNumber = 316;
  friend bool operator==(const TestLoopTick&, const TestLoopTick&) = default;
};
struct TestReportRead {
  static constexpr std::uint16_t kNumber = 317;
  // Wrapped in an Outcome because the report may not be readable. Title and target_session stand
  // outside it, so even a failed read can be assigned to its session and named to the user.
  Outcome<std::string> report;
  std::string title;
  std::uint64_t target_session = 0;
  friend bool operator==(const TestReportRead&, const TestReportRead&) = default;
};

}  // namespace velbrin::app
