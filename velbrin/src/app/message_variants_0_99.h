/*
 * Defines the first hundred application messages as plain value types, each pairing a fixed
 * catalogue number with the data a receiver needs. The number is a static constant, so it takes no
 * room in a message and plays no part in comparison; the family table is indexed by it. Many
 * messages come in pairs, where an empty request or poll is answered later by a result that
 * carries an outcome and often a slot, attempt or generation to match it to its origin. Equality
 * is memberwise throughout, so a payload type without its own equality would leave that message's
 * comparison deleted.
 */
#pragma once

// AppMessage variants 0 to 99: sessions, Live Share, Agent Bridge, windows, Orchestrator panel, tabs, agent
// status and providers. Included through app_message.h only.

#include "app/message_records.h"
#include "app_streams/local_status_target.h"
#include "app_streams/opencode_target.h"
#include "remote_hosts/session_status_records.h"

namespace velbrin::app {

// Holds number 0, so the catalogue starts without a gap. Removing it, or giving its number to a
// second listed type, fails the partition check: the count for 0 would be 0 or 2, and only 1
// passes.
struct Ignored {
  static constexpr std::uint16_t kNumber = 0;
  friend bool operator==(const Ignored&, const Ignored&) = default;
};
// Has no fields, so any two are equal, as with the other empty messages below. What a poll or tick
// applies to must come from the receiver's own state.
struct ClosingSessionsPoll {
  static constexpr std::uint16_t kNumber = 1;
  friend bool operator==(const ClosingSessionsPoll&, const ClosingSessionsPoll&) = default;
};
// The request and its reply travel in one message, so a receiver needs no separate lookup to pair
// them.
struct SessionHostRequestArrived {
  static constexpr std::uint16_t kNumber = 2;
  SessionHostRequest request;
  SessionHostReply reply;
  friend bool operator==(const SessionHostRequestArrived&, const SessionHostRequestArrived&) = default;
};
struct RepaintTick {
  static constexpr std::uint16_t kNumber = 3;
  // The one tick in this header that carries data. Two repaint ticks with different reasons
  // compare unequal, so they are not interchangeable the way two empty ticks are.
  std::uint32_t reasons = 0;
  friend bool operator==(const RepaintTick&, const RepaintTick&) = default;
};
struct CapacityRetryTick {
  static constexpr std::uint16_t kNumber = 4;
  friend bool operator==(const CapacityRetryTick&, const CapacityRetryTick&) = default;
};
struct DragAutoScrollTick {
  static constexpr std::uint16_t kNumber = 5;
  friend bool operator==(const DragAutoScrollTick&, const DragAutoScrollTick&) = default;
};
struct PaneResized {
  static constexpr std::uint16_t kNumber = 6;
  PaneId pane;
  // Sixteen bits hold at most 65535 columns or rows. A larger count converted to this type wraps,
  // so 65536 would arrive as 0; senders have to keep within the range before filling the field.
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const PaneResized&, const PaneResized&) = default;
};
struct ShutdownTick {
  static constexpr std::uint16_t kNumber = 7;
  friend bool operator==(const ShutdownTick&, const ShutdownTick&) = default;
};
struct ExitPollTick {
  static constexpr std::uint16_t kNumber = 8;
  friend bool operator==(const ExitPollTick&, const ExitPollTick&) = default;
};
struct StatusNoticeTick {
  static constexpr std::uint16_t kNumber = 9;
  friend bool operator==(const StatusNoticeTick&, const StatusNoticeTick&) = default;
};
struct RestartPaneSession {
  static constexpr std::uint16_t kNumber = 10;
  PaneId pane;
  friend bool operator==(const RestartPaneSession&, const RestartPaneSession&) = default;
};
struct AttachmentUploadDone {
  static constexpr std::uint16_t kNumber = 11;
  // Says whether request_id means anything, which leaves 0 free to be a real id. Comparison still
  // looks at request_id when the flag is false, so leave it at 0 then, or two messages without an
  // id will differ.
  bool request_id_present = false;
  std::uint64_t request_id = 0;
  Outcome<std::vector<std::string>> outcome;
  std::uint64_t pane_slot = 0;
  std::string session_token;  // the pane's session the files were meant for
  friend bool operator==(const AttachmentUploadDone&, const AttachmentUploadDone&) = default;
};
struct LiveShareAttachmentBatchStaged {
  static constexpr std::uint16_t kNumber = 12;
  Outcome<StagedAttachmentBatch> outcome;
  // The slot is paired with a generation, and both take part in equality: slot 3 at generation 1
  // and slot 3 at generation 2 are different messages. Fill both from the same pane at the same
  // moment.
  std::uint64_t pane_slot = 0;
  std::uint64_t pane_generation = 0;
  friend bool operator==(const LiveShareAttachmentBatchStaged&,
                         const LiveShareAttachmentBatchStaged&) = default;
};
// Shaped like the attachment batch result but with the room as well, since the staged download is
// tied to a room and not just to a pane.
struct LiveShareDownloadStaged {
  static constexpr std::uint16_t kNumber = 13;
  std::string room_id;
  Outcome<StagedDownload> outcome;
  std::uint64_t pane_slot = 0;
  std::uint64_t pane_generation = 0;
  friend bool operator==(const LiveShareDownloadStaged&, const LiveShareDownloadStaged&) = default;
};
// Carries no id of the request it answers, so two results with equal outcomes cannot be told
// apart.
struct OpenResult {
  static constexpr std::uint16_t kNumber = 14;
  Outcome<std::string> outcome;
  friend bool operator==(const OpenResult&, const OpenResult&) = default;
};
struct ShareSheetResult {
  static constexpr std::uint16_t kNumber = 15;
  Outcome<std::string> outcome;
  friend bool operator==(const ShareSheetResult&, const ShareSheetResult&) = default;
};
// Comes with a share request as its value, while ShareSheetResult carries only text. Preparing the
// sheet and reporting its result are therefore separate messages, and either one can fail on its
// own.
struct ShareSheetPrepared {
  static constexpr std::uint16_t kNumber = 16;
  Outcome<ShareRequest> outcome;
  friend bool operator==(const ShareSheetPrepared&, const ShareSheetPrepared&) = default;
};
// Names the pane by slot. The dialog messages that follow, such as ShareConnect and
// CancelShareDialog, name no pane, so the receiver has to remember this slot while the dialog is
// open.
struct OpenShareDialog {
  static constexpr std::uint16_t kNumber = 17;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const OpenShareDialog&, const OpenShareDialog&) = default;
};
struct ShareUseAnotherServerToggled {
  static constexpr std::uint16_t kNumber = 18;
  // The new state itself and not a request to flip it, so handling the same message twice can give
  // the same answer. The empty toggle messages further down have no such value.
  bool on = false;
  friend bool operator==(const ShareUseAnotherServerToggled&, const ShareUseAnotherServerToggled&) = default;
};
struct ShareServerChosen {
  static constexpr std::uint16_t kNumber = 19;
  // The whole option is carried, not its place in the offered list, so the choice keeps its
  // meaning if the list changes. Equality covers the label too: the same url under two labels
  // gives unequal messages.
  ServerOption server;
  friend bool operator==(const ShareServerChosen&, const ShareServerChosen&) = default;
};
struct ShareServerUrlChanged {
  static constexpr std::uint16_t kNumber = 20;
  std::string text;
  friend bool operator==(const ShareServerUrlChanged&, const ShareServerUrlChanged&) = default;
};
// Has no address in it. The server has to be known already from ShareServerChosen or
// ShareServerUrlChanged, so those must be handled before this one.
struct ShareConnect {
  static constexpr std::uint16_t kNumber = 21;
  friend bool operator==(const ShareConnect&, const ShareConnect&) = default;
};
struct CancelShareDialog {
  static constexpr std::uint16_t kNumber = 22;
  friend bool operator==(const CancelShareDialog&, const CancelShareDialog&) = default;
};
struct ShareConnectResult {
  static constexpr std::uint16_t kNumber = 23;
  Outcome<LiveShareHostHandle> outcome;
  std::uint64_t pane_slot = 0;
  // Tells one connection attempt from another on the same pane slot. For example, a result for
  // attempt 1 that arrives after attempt 2 has begun can be recognised by comparing this with the
  // current number.
  std::uint64_t attempt = 0;
  friend bool operator==(const ShareConnectResult&, const ShareConnectResult&) = default;
};
// Unlike ShareConnectResult it carries no attempt number, so which attempt has run out of time
// must come from the receiver's state. JoinConnectTimeoutTick works the same way beside
// JoinResult.
struct ShareConnectTimeoutTick {
  static constexpr std::uint16_t kNumber = 24;
  friend bool operator==(const ShareConnectTimeoutTick&, const ShareConnectTimeoutTick&) = default;
};
struct CopyShareBrowserLink {
  static constexpr std::uint16_t kNumber = 25;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const CopyShareBrowserLink&, const CopyShareBrowserLink&) = default;
};
struct RotateShareInvite {
  static constexpr std::uint16_t kNumber = 26;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const RotateShareInvite&, const RotateShareInvite&) = default;
};
struct StopSharing {
  static constexpr std::uint16_t kNumber = 27;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const StopSharing&, const StopSharing&) = default;
};
struct LeaveRelayedSession {
  static constexpr std::uint16_t kNumber = 28;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const LeaveRelayedSession&, const LeaveRelayedSession&) = default;
};
struct OpenJoinDialog {
  static constexpr std::uint16_t kNumber = 29;
  friend bool operator==(const OpenJoinDialog&, const OpenJoinDialog&) = default;
};
struct JoinInviteChanged {
  static constexpr std::uint16_t kNumber = 30;
  std::string text;
  friend bool operator==(const JoinInviteChanged&, const JoinInviteChanged&) = default;
};
// The invite text is not included; it travels in JoinInviteChanged. Messages must be handled in
// the order they were sent, or the submission would use older text.
struct SubmitJoinInvite {
  static constexpr std::uint16_t kNumber = 31;
  friend bool operator==(const SubmitJoinInvite&, const SubmitJoinInvite&) = default;
};
// Refers to the saved invite by room id alone, so the receiver has to look up the invite itself
// and cope with an id that is no longer stored.
struct JoinSavedInvite {
  static constexpr std::uint16_t kNumber = 32;
  std::string room_id;
  friend bool operator==(const JoinSavedInvite&, const JoinSavedInvite&) = default;
};
struct ForgetSavedInvite {
  static constexpr std::uint16_t kNumber = 33;
  std::string room_id;
  friend bool operator==(const ForgetSavedInvite&, const ForgetSavedInvite&) = default;
};
struct RecheckSavedInvites {
  static constexpr std::uint16_t kNumber = 34;
  friend bool operator==(const RecheckSavedInvites&, const RecheckSavedInvites&) = default;
};
// Names both the room and the attempt, because one recheck request can concern several saved
// invites, and the room id alone does not show which round a result came from.
struct SavedInviteProbeResult {
  static constexpr std::uint16_t kNumber = 35;
  InviteProbeOutcome outcome;
  std::string room_id;
  std::uint64_t attempt = 0;
  friend bool operator==(const SavedInviteProbeResult&, const SavedInviteProbeResult&) = default;
};
struct CloseJoinDialog {
  static constexpr std::uint16_t kNumber = 36;
  friend bool operator==(const CloseJoinDialog&, const CloseJoinDialog&) = default;
};
struct JoinResult {
  static constexpr std::uint16_t kNumber = 37;
  Outcome<JoinedSession> outcome;
  std::uint64_t attempt = 0;
  friend bool operator==(const JoinResult&, const JoinResult&) = default;
};
struct JoinConnectTimeoutTick {
  static constexpr std::uint16_t kNumber = 38;
  friend bool operator==(const JoinConnectTimeoutTick&, const JoinConnectTimeoutTick&) = default;
};
struct RecentInviteSaved {
  static constexpr std::uint16_t kNumber = 39;
  // None means the save worked. An empty string is still an error and compares unequal to none, so
  // test for presence, not for empty text. ShellOpenDone reports in the same way.
  std::optional<std::string> error;
  friend bool operator==(const RecentInviteSaved&, const RecentInviteSaved&) = default;
};
struct OpenAgentBridgeDialog {
  static constexpr std::uint16_t kNumber = 40;
  friend bool operator==(const OpenAgentBridgeDialog&, const OpenAgentBridgeDialog&) = default;
};
// Wraps every dialog message of the bridge under one catalogue number, so a new kind of
// AgentBridgeMessage needs no new number here. Telling the kinds apart is a second step after
// routing.
struct AgentBridgeDialogMessage {
  static constexpr std::uint16_t kNumber = 41;
  AgentBridgeMessage message;
  friend bool operator==(const AgentBridgeDialogMessage&, const AgentBridgeDialogMessage&) = default;
};
struct AgentBridgeClientTick {
  static constexpr std::uint16_t kNumber = 42;
  friend bool operator==(const AgentBridgeClientTick&, const AgentBridgeClientTick&) = default;
};
struct AgentBridgeHostTick {
  static constexpr std::uint16_t kNumber = 43;
  friend bool operator==(const AgentBridgeHostTick&, const AgentBridgeHostTick&) = default;
};
struct AgentBridgeHostCreated {
  static constexpr std::uint16_t kNumber = 44;
  friend bool operator==(const AgentBridgeHostCreated&, const AgentBridgeHostCreated&) = default;
};
struct AgentBridgeClientConnected {
  static constexpr std::uint16_t kNumber = 45;
  friend bool operator==(const AgentBridgeClientConnected&, const AgentBridgeClientConnected&) = default;
};
struct AgentBridgeSelfTestDone {
  static constexpr std::uint16_t kNumber = 46;
  Outcome<std::string> outcome;
  std::uint64_t request_id = 0;
  friend bool operator==(const AgentBridgeSelfTestDone&, const AgentBridgeSelfTestDone&) = default;
};
// Carries the file in question, while the two possible answers, OpenFileAnyway and CancelOpenFile,
// are empty. The pending file therefore has to be kept until one of them arrives.
struct AskOpenFile {
  static constexpr std::uint16_t kNumber = 47;
  PendingOpenFile file;
  friend bool operator==(const AskOpenFile&, const AskOpenFile&) = default;
};
struct OpenFileAnyway {
  static constexpr std::uint16_t kNumber = 48;
  friend bool operator==(const OpenFileAnyway&, const OpenFileAnyway&) = default;
};
struct CancelOpenFile {
  static constexpr std::uint16_t kNumber = 49;
  friend bool operator==(const CancelOpenFile&, const CancelOpenFile&) = default;
};
struct WindowEvent {
  static constexpr std::uint16_t kNumber = 50;
  RuntimeEvent event;
  friend bool operator==(const WindowEvent&, const WindowEvent&) = default;
};
struct WindowImeClosed {
  static constexpr std::uint16_t kNumber = 51;
  WindowId window;
  friend bool operator==(const WindowImeClosed&, const WindowImeClosed&) = default;
};
struct WindowScaleReady {
  static constexpr std::uint16_t kNumber = 52;
  WindowId window;
  // Defaults to 0 and not to 1, so a message built without a scale does not pass for an unscaled
  // window. The sender must set it. WindowRescaled has the same fields, and only its type tells
  // the two apart.
  float scale_factor = 0;
  friend bool operator==(const WindowScaleReady&, const WindowScaleReady&) = default;
};
struct WindowRescaled {
  static constexpr std::uint16_t kNumber = 53;
  WindowId window;
  float scale_factor = 0;
  friend bool operator==(const WindowRescaled&, const WindowRescaled&) = default;
};
// Keeps the size together with the scale it belongs to, so a receiver need not pair a new size
// with a scale from some other message. The scale is compared exactly, without tolerance.
struct WindowSizeAfterRescale {
  static constexpr std::uint16_t kNumber = 54;
  WindowId window;
  Size size;
  float scale_factor = 0;
  friend bool operator==(const WindowSizeAfterRescale&, const WindowSizeAfterRescale&) = default;
};
struct ToggleSidePanelView {
  static constexpr std::uint16_t kNumber = 55;
  SidePanelView view = SidePanelView::Projects;
  friend bool operator==(const ToggleSidePanelView&, const ToggleSidePanelView&) = default;
};
// The same toggle as ToggleSidePanelView, but for a named window; the other one leaves the
// receiver to decide which window is meant. In both, an unset view reads as Projects.
struct ToggleWindowSidePanelView {
  static constexpr std::uint16_t kNumber = 56;
  WindowId window;
  SidePanelView view = SidePanelView::Projects;
  friend bool operator==(const ToggleWindowSidePanelView&, const ToggleWindowSidePanelView&) = default;
};
struct OrchestratorBrowserEvent {
  static constexpr std::uint16_t kNumber = 57;
  RecordsBrowserEvent event;
  WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const OrchestratorBrowserEvent&, const OrchestratorBrowserEvent&) = default;
};
struct OrchestratorProjectContextLoaded {
  static constexpr std::uint16_t kNumber = 58;
  ProjectContextResult result;
  WindowId window;
  friend bool operator==(const OrchestratorProjectContextLoaded&,
                         const OrchestratorProjectContextLoaded&) = default;
};
struct OrchestratorWorkbenchStarted {
  static constexpr std::uint16_t kNumber = 59;
  Outcome<WorkbenchHandle> outcome;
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
  // Travels back with the picker's result, so the receiver knows what the folder was wanted for
  // without keeping that itself. OrchestratorDirectoryPicked does the same with its setup request.
  FolderPickerContext context;
  WindowId window;
  friend bool operator==(const OrchestratorDirectoryOpened&, const OrchestratorDirectoryOpened&) = default;
};
// An element of the setup form, stamped with the form generation it was drawn with.
struct OrchestratorSetupEvent {
  static constexpr std::uint16_t kNumber = 62;
  SetupElement element;
  WindowId window;
  std::uint64_t generation = 0;
  friend bool operator==(const OrchestratorSetupEvent&, const OrchestratorSetupEvent&) = default;
};
// The setup job's answer (a load of the form's data or a save).
struct OrchestratorRegistrationDone {
  static constexpr std::uint16_t kNumber = 63;
  SetupJobAnswer answer;
  WindowId window;
  friend bool operator==(const OrchestratorRegistrationDone&, const OrchestratorRegistrationDone&) = default;
};
// The setup form's folder dialog: the chosen folder's path bytes, none when cancelled.
struct OrchestratorDirectoryPicked {
  static constexpr std::uint16_t kNumber = 64;
  FolderPickerResult result;
  SetupRequest request;
  WindowId window;
  friend bool operator==(const OrchestratorDirectoryPicked&, const OrchestratorDirectoryPicked&) = default;
};
// Where the keyboard focus was inside the setup form when Tab, Shift+Tab, Enter or Space came:
// the focused widget's id (none when no widget had it), for the form generation and focus stamp
// the key was read with.
struct OrchestratorSetupKey {
  static constexpr std::uint16_t kNumber = 65;
  std::optional<std::string> focused_widget;
  WindowId window;
  std::uint64_t generation = 0;
  std::uint64_t focus_stamp = 0;
  // Forward is a real move, not an unset mark, so a sender that leaves this out is taken to have
  // asked for a forward step.
  SetupFocusMove move = SetupFocusMove::Forward;
  friend bool operator==(const OrchestratorSetupKey&, const OrchestratorSetupKey&) = default;
};
struct ToggleShortcutOverlay {
  static constexpr std::uint16_t kNumber = 66;
  friend bool operator==(const ToggleShortcutOverlay&, const ToggleShortcutOverlay&) = default;
};
// Down, reset and up carry no amount. The current scale and the step size belong to the receiver,
// so two of these in a row are two steps, and dropping one changes the result.
struct InterfaceScaleDown {
  static constexpr std::uint16_t kNumber = 67;
  friend bool operator==(const InterfaceScaleDown&, const InterfaceScaleDown&) = default;
};
struct InterfaceScaleReset {
  static constexpr std::uint16_t kNumber = 68;
  friend bool operator==(const InterfaceScaleReset&, const InterfaceScaleReset&) = default;
};
struct InterfaceScaleUp {
  static constexpr std::uint16_t kNumber = 69;
  friend bool operator==(const InterfaceScaleUp&, const InterfaceScaleUp&) = default;
};
struct ProjectLoadTick {
  static constexpr std::uint16_t kNumber = 70;
  friend bool operator==(const ProjectLoadTick&, const ProjectLoadTick&) = default;
};
struct CloseTab {
  static constexpr std::uint16_t kNumber = 71;
  WindowId window;
  NodeId group;
  // A place in the group, not a lasting tab id. It holds only for the tab order it was read from:
  // if an earlier tab closes first, the tab that was at 2 is now at 1.
  std::uint64_t position = 0;
  friend bool operator==(const CloseTab&, const CloseTab&) = default;
};
struct OpenNewTab {
  static constexpr std::uint16_t kNumber = 72;
  friend bool operator==(const OpenNewTab&, const OpenNewTab&) = default;
};
struct RequestProviderBalance {
  static constexpr std::uint16_t kNumber = 73;
  std::string provider_id;
  friend bool operator==(const RequestProviderBalance&, const RequestProviderBalance&) = default;
};
struct ProviderBalanceLoaded {
  static constexpr std::uint16_t kNumber = 74;
  Outcome<ProviderBalance> result;  // the balance, or why it could not be read
  // Repeats the id given in RequestProviderBalance. Without it, answers for two providers could
  // not be assigned when they come back in a different order from the requests.
  std::string provider_id;
  friend bool operator==(const ProviderBalanceLoaded&, const ProviderBalanceLoaded&) = default;
};
struct PollLocalAgentStatus {
  static constexpr std::uint16_t kNumber = 75;
  friend bool operator==(const PollLocalAgentStatus&, const PollLocalAgentStatus&) = default;
};
struct LocalAgentStatusLoaded {
  static constexpr std::uint16_t kNumber = 76;
  std::vector<PaneLiveStatus> statuses;
  // One value for the whole poll, not one per pane; none is distinct from an empty string.
  std::optional<std::string> claude_effort;
  // The panes the poll looked at, and its place among all polls (later polls are greater).
  std::vector<app_streams::LocalStatusTarget> targets;
  std::uint64_t generation = 0;
  friend bool operator==(const LocalAgentStatusLoaded&, const LocalAgentStatusLoaded&) = default;
};
struct RefreshRemoteDockStats {
  static constexpr std::uint16_t kNumber = 77;
  friend bool operator==(const RefreshRemoteDockStats&, const RefreshRemoteDockStats&) = default;
};
struct RemoteDockStatsLoaded {
  static constexpr std::uint16_t kNumber = 78;
  DockStatsWatchList watch_list;
  std::vector<PaneLiveStatus> statuses;
  std::uint64_t sequence = 0;
  friend bool operator==(const RemoteDockStatsLoaded&, const RemoteDockStatsLoaded&) = default;
};
struct PollCodexDockStats {
  static constexpr std::uint16_t kNumber = 79;
  friend bool operator==(const PollCodexDockStats&, const PollCodexDockStats&) = default;
};
struct CodexDockStatsLoaded {
  static constexpr std::uint16_t kNumber = 80;
  // The targets are returned beside the statuses, so a target that was asked about but has no
  // status can be noticed.
  std::vector<DockStatsTarget> targets;
  std::vector<PaneLiveStatus> statuses;
  std::uint64_t request = 0;
  friend bool operator==(const CodexDockStatsLoaded&, const CodexDockStatsLoaded&) = default;
};
// Carries only signals, with no poll number or target list, so it gives no way to tell an older
// load from a newer one. Handling has to depend on the signals themselves.
struct ClaudeSessionFilesLoaded {
  static constexpr std::uint16_t kNumber = 81;
  std::vector<ClaudeSessionSignal> signals;
  friend bool operator==(const ClaudeSessionFilesLoaded&, const ClaudeSessionFilesLoaded&) = default;
};
struct PollRemoteSessionStatus {
  static constexpr std::uint16_t kNumber = 82;
  friend bool operator==(const PollRemoteSessionStatus&, const PollRemoteSessionStatus&) = default;
};
struct RemoteSessionStatusLoaded {
  static constexpr std::uint16_t kNumber = 83;
  remote_hosts::RemoteStatusPolled polled;
  friend bool operator==(const RemoteSessionStatusLoaded&, const RemoteSessionStatusLoaded&) = default;
};
struct OpenCodeStatusLoaded {
  static constexpr std::uint16_t kNumber = 84;
  // A list of pairs and not a map, so the type allows the same number twice, and order counts in
  // equality: entries for 1 then 2 differ from the same entries for 2 then 1.
  std::vector<std::pair<std::uint64_t, OpenCodeSessionStatus>> statuses;
  // The sessions the poll looked for, and its place among all polls (later polls are greater).
  std::vector<app_streams::OpenCodeTarget> targets;
  std::uint64_t generation = 0;
  friend bool operator==(const OpenCodeStatusLoaded&, const OpenCodeStatusLoaded&) = default;
};
struct EditProvider {
  static constexpr std::uint16_t kNumber = 85;
  std::string id;
  friend bool operator==(const EditProvider&, const EditProvider&) = default;
};
struct NewProvider {
  static constexpr std::uint16_t kNumber = 86;
  friend bool operator==(const NewProvider&, const NewProvider&) = default;
};
struct ProviderFieldEdited {
  static constexpr std::uint16_t kNumber = 87;
  std::string text;
  // Selects which form field the text is for. Name is the default, so a sender that forgets to set
  // it would have its text taken as the provider's name.
  ProviderFormField field = ProviderFormField::Name;
  friend bool operator==(const ProviderFieldEdited&, const ProviderFieldEdited&) = default;
};
// Empty, because the form's contents arrive earlier through messages such as ProviderFieldEdited
// and ProviderKindChosen. An edit handled after the save is not part of it.
struct SaveProvider {
  static constexpr std::uint16_t kNumber = 88;
  friend bool operator==(const SaveProvider&, const SaveProvider&) = default;
};
struct CloseProviderForm {
  static constexpr std::uint16_t kNumber = 89;
  friend bool operator==(const CloseProviderForm&, const CloseProviderForm&) = default;
};
struct DeleteProvider {
  static constexpr std::uint16_t kNumber = 90;
  std::string id;
  friend bool operator==(const DeleteProvider&, const DeleteProvider&) = default;
};
struct ProviderKindChosen {
  static constexpr std::uint16_t kNumber = 91;
  ProviderKind kind = ProviderKind::Anthropic;
  friend bool operator==(const ProviderKindChosen&, const ProviderKindChosen&) = default;
};
struct AddProviderModel {
  static constexpr std::uint16_t kNumber = 92;
  friend bool operator==(const AddProviderModel&, const AddProviderModel&) = default;
};
struct RemoveProviderModel {
  static constexpr std::uint16_t kNumber = 93;
  // A position in the model list, valid only until the list changes. With three models, removing
  // index 1 moves the last from 2 to 1, so an index read before the removal then points past the
  // end.
  std::uint64_t index = 0;
  friend bool operator==(const RemoveProviderModel&, const RemoveProviderModel&) = default;
};
struct SetDefaultProviderModel {
  static constexpr std::uint16_t kNumber = 94;
  std::uint64_t index = 0;
  friend bool operator==(const SetDefaultProviderModel&, const SetDefaultProviderModel&) = default;
};
struct ToggleProviderAdvanced {
  static constexpr std::uint16_t kNumber = 95;
  friend bool operator==(const ToggleProviderAdvanced&, const ToggleProviderAdvanced&) = default;
};
struct CancelProviderForm {
  static constexpr std::uint16_t kNumber = 96;
  friend bool operator==(const CancelProviderForm&, const CancelProviderForm&) = default;
};
struct PaneTerminalEvent {
  static constexpr std::uint16_t kNumber = 97;
  TerminalEvent event;
  PaneId pane;
  friend bool operator==(const PaneTerminalEvent&, const PaneTerminalEvent&) = default;
};
// Carries the same event type as PaneTerminalEvent, with the window and an input epoch added. The
// epoch counts in equality, so the same event under epochs 4 and 5 gives two different messages.
struct WindowTerminalEvent {
  static constexpr std::uint16_t kNumber = 98;
  TerminalEvent event;
  WindowId window;
  PaneId pane;
  std::uint64_t input_epoch = 0;
  friend bool operator==(const WindowTerminalEvent&, const WindowTerminalEvent&) = default;
};
// Where PaneResized names only a pane, this also gives the window and the tab group, so the
// receiver can check that the pane still belongs there before using the new grid.
struct GroupGridResized {
  static constexpr std::uint16_t kNumber = 99;
  WindowId window;
  NodeId group;
  PaneId pane;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const GroupGridResized&, const GroupGridResized&) = default;
};

}  // namespace velbrin::app
