#pragma once

// AppMessage: every change the GUI asks of the application state. Each variant carries its
// number in the catalogue (message_catalogue.h), which is its statistics and dispatch index.
// Variants whose payload records belong to subsystems not yet in the program are listed in
// the catalogue and join the variant as those records arrive.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/ids.h"
#include "app/runtime_event.h"

namespace velbrin::app {

// A relay server the share dialog offers.
struct ServerOption {
  std::string label;
  std::string url;
  friend bool operator==(const ServerOption&, const ServerOption&) = default;
};

// A key held back for a pane while an input claim routes keys to it.
struct ClaimedKeyInput {
  std::optional<std::string> text;
  LogicalKey key;
  Modifiers modifiers = 0;
  KeyLocation location = KeyLocation::Standard;
  WindowId window;
  friend bool operator==(const ClaimedKeyInput&, const ClaimedKeyInput&) = default;
};
struct ClaimedImeCommit {
  std::string text;
  WindowId window;
  friend bool operator==(const ClaimedImeCommit&, const ClaimedImeCommit&) = default;
};
using ClaimedKey = std::variant<ClaimedKeyInput, ClaimedImeCommit>;

struct Ignored {
  static constexpr std::uint16_t kNumber = 0;
  static constexpr std::uint16_t kIndex = 0;
  friend bool operator==(const Ignored&, const Ignored&) = default;
};
struct ClosingSessionsPoll {
  static constexpr std::uint16_t kNumber = 1;
  static constexpr std::uint16_t kIndex = 1;
  friend bool operator==(const ClosingSessionsPoll&, const ClosingSessionsPoll&) = default;
};
struct RepaintTick {
  static constexpr std::uint16_t kNumber = 3;
  static constexpr std::uint16_t kIndex = 2;
  std::uint32_t reasons = 0;
  friend bool operator==(const RepaintTick&, const RepaintTick&) = default;
};
struct CapacityRetryTick {
  static constexpr std::uint16_t kNumber = 4;
  static constexpr std::uint16_t kIndex = 3;
  friend bool operator==(const CapacityRetryTick&, const CapacityRetryTick&) = default;
};
struct DragAutoScrollTick {
  static constexpr std::uint16_t kNumber = 5;
  static constexpr std::uint16_t kIndex = 4;
  friend bool operator==(const DragAutoScrollTick&, const DragAutoScrollTick&) = default;
};
struct PaneResized {
  static constexpr std::uint16_t kNumber = 6;
  static constexpr std::uint16_t kIndex = 5;
  PaneId pane;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const PaneResized&, const PaneResized&) = default;
};
struct ShutdownTick {
  static constexpr std::uint16_t kNumber = 7;
  static constexpr std::uint16_t kIndex = 6;
  friend bool operator==(const ShutdownTick&, const ShutdownTick&) = default;
};
struct ExitPollTick {
  static constexpr std::uint16_t kNumber = 8;
  static constexpr std::uint16_t kIndex = 7;
  friend bool operator==(const ExitPollTick&, const ExitPollTick&) = default;
};
struct StatusNoticeTick {
  static constexpr std::uint16_t kNumber = 9;
  static constexpr std::uint16_t kIndex = 8;
  friend bool operator==(const StatusNoticeTick&, const StatusNoticeTick&) = default;
};
struct RestartPaneSession {
  static constexpr std::uint16_t kNumber = 10;
  static constexpr std::uint16_t kIndex = 9;
  PaneId pane;
  friend bool operator==(const RestartPaneSession&, const RestartPaneSession&) = default;
};
struct OpenShareDialog {
  static constexpr std::uint16_t kNumber = 17;
  static constexpr std::uint16_t kIndex = 10;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const OpenShareDialog&, const OpenShareDialog&) = default;
};
struct ShareUseAnotherServerToggled {
  static constexpr std::uint16_t kNumber = 18;
  static constexpr std::uint16_t kIndex = 11;
  bool on = false;
  friend bool operator==(const ShareUseAnotherServerToggled&, const ShareUseAnotherServerToggled&) = default;
};
struct ShareServerChosen {
  static constexpr std::uint16_t kNumber = 19;
  static constexpr std::uint16_t kIndex = 12;
  ServerOption server;
  friend bool operator==(const ShareServerChosen&, const ShareServerChosen&) = default;
};
struct ShareServerUrlChanged {
  static constexpr std::uint16_t kNumber = 20;
  static constexpr std::uint16_t kIndex = 13;
  std::string text;
  friend bool operator==(const ShareServerUrlChanged&, const ShareServerUrlChanged&) = default;
};
struct ShareConnect {
  static constexpr std::uint16_t kNumber = 21;
  static constexpr std::uint16_t kIndex = 14;
  friend bool operator==(const ShareConnect&, const ShareConnect&) = default;
};
struct CancelShareDialog {
  static constexpr std::uint16_t kNumber = 22;
  static constexpr std::uint16_t kIndex = 15;
  friend bool operator==(const CancelShareDialog&, const CancelShareDialog&) = default;
};
struct ShareConnectTimeoutTick {
  static constexpr std::uint16_t kNumber = 24;
  static constexpr std::uint16_t kIndex = 16;
  friend bool operator==(const ShareConnectTimeoutTick&, const ShareConnectTimeoutTick&) = default;
};
struct CopyShareBrowserLink {
  static constexpr std::uint16_t kNumber = 25;
  static constexpr std::uint16_t kIndex = 17;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const CopyShareBrowserLink&, const CopyShareBrowserLink&) = default;
};
struct RotateShareInvite {
  static constexpr std::uint16_t kNumber = 26;
  static constexpr std::uint16_t kIndex = 18;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const RotateShareInvite&, const RotateShareInvite&) = default;
};
struct StopSharing {
  static constexpr std::uint16_t kNumber = 27;
  static constexpr std::uint16_t kIndex = 19;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const StopSharing&, const StopSharing&) = default;
};
struct LeaveRelayedSession {
  static constexpr std::uint16_t kNumber = 28;
  static constexpr std::uint16_t kIndex = 20;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const LeaveRelayedSession&, const LeaveRelayedSession&) = default;
};
struct OpenJoinDialog {
  static constexpr std::uint16_t kNumber = 29;
  static constexpr std::uint16_t kIndex = 21;
  friend bool operator==(const OpenJoinDialog&, const OpenJoinDialog&) = default;
};
struct JoinInviteChanged {
  static constexpr std::uint16_t kNumber = 30;
  static constexpr std::uint16_t kIndex = 22;
  std::string text;
  friend bool operator==(const JoinInviteChanged&, const JoinInviteChanged&) = default;
};
struct SubmitJoinInvite {
  static constexpr std::uint16_t kNumber = 31;
  static constexpr std::uint16_t kIndex = 23;
  friend bool operator==(const SubmitJoinInvite&, const SubmitJoinInvite&) = default;
};
struct JoinSavedInvite {
  static constexpr std::uint16_t kNumber = 32;
  static constexpr std::uint16_t kIndex = 24;
  std::string room_id;
  friend bool operator==(const JoinSavedInvite&, const JoinSavedInvite&) = default;
};
struct ForgetSavedInvite {
  static constexpr std::uint16_t kNumber = 33;
  static constexpr std::uint16_t kIndex = 25;
  std::string room_id;
  friend bool operator==(const ForgetSavedInvite&, const ForgetSavedInvite&) = default;
};
struct RecheckSavedInvites {
  static constexpr std::uint16_t kNumber = 34;
  static constexpr std::uint16_t kIndex = 26;
  friend bool operator==(const RecheckSavedInvites&, const RecheckSavedInvites&) = default;
};
struct CloseJoinDialog {
  static constexpr std::uint16_t kNumber = 36;
  static constexpr std::uint16_t kIndex = 27;
  friend bool operator==(const CloseJoinDialog&, const CloseJoinDialog&) = default;
};
struct JoinConnectTimeoutTick {
  static constexpr std::uint16_t kNumber = 38;
  static constexpr std::uint16_t kIndex = 28;
  friend bool operator==(const JoinConnectTimeoutTick&, const JoinConnectTimeoutTick&) = default;
};
struct RecentInviteSaved {
  static constexpr std::uint16_t kNumber = 39;
  static constexpr std::uint16_t kIndex = 29;
  std::optional<std::string> error;
  friend bool operator==(const RecentInviteSaved&, const RecentInviteSaved&) = default;
};
struct OpenAgentBridgeDialog {
  static constexpr std::uint16_t kNumber = 40;
  static constexpr std::uint16_t kIndex = 30;
  friend bool operator==(const OpenAgentBridgeDialog&, const OpenAgentBridgeDialog&) = default;
};
struct AgentBridgeClientTick {
  static constexpr std::uint16_t kNumber = 42;
  static constexpr std::uint16_t kIndex = 31;
  friend bool operator==(const AgentBridgeClientTick&, const AgentBridgeClientTick&) = default;
};
struct AgentBridgeHostTick {
  static constexpr std::uint16_t kNumber = 43;
  static constexpr std::uint16_t kIndex = 32;
  friend bool operator==(const AgentBridgeHostTick&, const AgentBridgeHostTick&) = default;
};
struct AgentBridgeHostCreated {
  static constexpr std::uint16_t kNumber = 44;
  static constexpr std::uint16_t kIndex = 33;
  friend bool operator==(const AgentBridgeHostCreated&, const AgentBridgeHostCreated&) = default;
};
struct AgentBridgeClientConnected {
  static constexpr std::uint16_t kNumber = 45;
  static constexpr std::uint16_t kIndex = 34;
  friend bool operator==(const AgentBridgeClientConnected&, const AgentBridgeClientConnected&) = default;
};
struct OpenFileAnyway {
  static constexpr std::uint16_t kNumber = 48;
  static constexpr std::uint16_t kIndex = 35;
  friend bool operator==(const OpenFileAnyway&, const OpenFileAnyway&) = default;
};
struct CancelOpenFile {
  static constexpr std::uint16_t kNumber = 49;
  static constexpr std::uint16_t kIndex = 36;
  friend bool operator==(const CancelOpenFile&, const CancelOpenFile&) = default;
};
struct WindowEvent {
  static constexpr std::uint16_t kNumber = 50;
  static constexpr std::uint16_t kIndex = 37;
  RuntimeEvent event;
  friend bool operator==(const WindowEvent&, const WindowEvent&) = default;
};
struct WindowImeClosed {
  static constexpr std::uint16_t kNumber = 51;
  static constexpr std::uint16_t kIndex = 38;
  WindowId window;
  friend bool operator==(const WindowImeClosed&, const WindowImeClosed&) = default;
};
struct WindowScaleReady {
  static constexpr std::uint16_t kNumber = 52;
  static constexpr std::uint16_t kIndex = 39;
  WindowId window;
  float scale_factor = 0;
  friend bool operator==(const WindowScaleReady&, const WindowScaleReady&) = default;
};
struct WindowRescaled {
  static constexpr std::uint16_t kNumber = 53;
  static constexpr std::uint16_t kIndex = 40;
  WindowId window;
  float scale_factor = 0;
  friend bool operator==(const WindowRescaled&, const WindowRescaled&) = default;
};
struct WindowSizeAfterRescale {
  static constexpr std::uint16_t kNumber = 54;
  static constexpr std::uint16_t kIndex = 41;
  WindowId window;
  Size size;
  float scale_factor = 0;
  friend bool operator==(const WindowSizeAfterRescale&, const WindowSizeAfterRescale&) = default;
};
struct ToggleSidePanelView {
  static constexpr std::uint16_t kNumber = 55;
  static constexpr std::uint16_t kIndex = 42;
  SidePanelView view = SidePanelView::Projects;
  friend bool operator==(const ToggleSidePanelView&, const ToggleSidePanelView&) = default;
};
struct ToggleWindowSidePanelView {
  static constexpr std::uint16_t kNumber = 56;
  static constexpr std::uint16_t kIndex = 43;
  WindowId window;
  SidePanelView view = SidePanelView::Projects;
  friend bool operator==(const ToggleWindowSidePanelView&, const ToggleWindowSidePanelView&) = default;
};
struct ShellOpenDone {
  static constexpr std::uint16_t kNumber = 60;
  static constexpr std::uint16_t kIndex = 44;
  std::optional<std::string> error;
  friend bool operator==(const ShellOpenDone&, const ShellOpenDone&) = default;
};
struct ToggleShortcutOverlay {
  static constexpr std::uint16_t kNumber = 66;
  static constexpr std::uint16_t kIndex = 45;
  friend bool operator==(const ToggleShortcutOverlay&, const ToggleShortcutOverlay&) = default;
};
struct InterfaceScaleDown {
  static constexpr std::uint16_t kNumber = 67;
  static constexpr std::uint16_t kIndex = 46;
  friend bool operator==(const InterfaceScaleDown&, const InterfaceScaleDown&) = default;
};
struct InterfaceScaleReset {
  static constexpr std::uint16_t kNumber = 68;
  static constexpr std::uint16_t kIndex = 47;
  friend bool operator==(const InterfaceScaleReset&, const InterfaceScaleReset&) = default;
};
struct InterfaceScaleUp {
  static constexpr std::uint16_t kNumber = 69;
  static constexpr std::uint16_t kIndex = 48;
  friend bool operator==(const InterfaceScaleUp&, const InterfaceScaleUp&) = default;
};
struct ProjectLoadTick {
  static constexpr std::uint16_t kNumber = 70;
  static constexpr std::uint16_t kIndex = 49;
  friend bool operator==(const ProjectLoadTick&, const ProjectLoadTick&) = default;
};
struct OpenNewTab {
  static constexpr std::uint16_t kNumber = 72;
  static constexpr std::uint16_t kIndex = 50;
  friend bool operator==(const OpenNewTab&, const OpenNewTab&) = default;
};
struct RequestProviderBalance {
  static constexpr std::uint16_t kNumber = 73;
  static constexpr std::uint16_t kIndex = 51;
  std::string provider_id;
  friend bool operator==(const RequestProviderBalance&, const RequestProviderBalance&) = default;
};
struct PollLocalAgentStatus {
  static constexpr std::uint16_t kNumber = 75;
  static constexpr std::uint16_t kIndex = 52;
  friend bool operator==(const PollLocalAgentStatus&, const PollLocalAgentStatus&) = default;
};
struct RefreshRemoteDockStats {
  static constexpr std::uint16_t kNumber = 77;
  static constexpr std::uint16_t kIndex = 53;
  friend bool operator==(const RefreshRemoteDockStats&, const RefreshRemoteDockStats&) = default;
};
struct PollCodexDockStats {
  static constexpr std::uint16_t kNumber = 79;
  static constexpr std::uint16_t kIndex = 54;
  friend bool operator==(const PollCodexDockStats&, const PollCodexDockStats&) = default;
};
struct PollRemoteSessionStatus {
  static constexpr std::uint16_t kNumber = 82;
  static constexpr std::uint16_t kIndex = 55;
  friend bool operator==(const PollRemoteSessionStatus&, const PollRemoteSessionStatus&) = default;
};
struct EditProvider {
  static constexpr std::uint16_t kNumber = 85;
  static constexpr std::uint16_t kIndex = 56;
  std::string id;
  friend bool operator==(const EditProvider&, const EditProvider&) = default;
};
struct NewProvider {
  static constexpr std::uint16_t kNumber = 86;
  static constexpr std::uint16_t kIndex = 57;
  friend bool operator==(const NewProvider&, const NewProvider&) = default;
};
struct SaveProvider {
  static constexpr std::uint16_t kNumber = 88;
  static constexpr std::uint16_t kIndex = 58;
  friend bool operator==(const SaveProvider&, const SaveProvider&) = default;
};
struct CloseProviderForm {
  static constexpr std::uint16_t kNumber = 89;
  static constexpr std::uint16_t kIndex = 59;
  friend bool operator==(const CloseProviderForm&, const CloseProviderForm&) = default;
};
struct DeleteProvider {
  static constexpr std::uint16_t kNumber = 90;
  static constexpr std::uint16_t kIndex = 60;
  std::string id;
  friend bool operator==(const DeleteProvider&, const DeleteProvider&) = default;
};
struct AddProviderModel {
  static constexpr std::uint16_t kNumber = 92;
  static constexpr std::uint16_t kIndex = 61;
  friend bool operator==(const AddProviderModel&, const AddProviderModel&) = default;
};
struct RemoveProviderModel {
  static constexpr std::uint16_t kNumber = 93;
  static constexpr std::uint16_t kIndex = 62;
  std::uint64_t index = 0;
  friend bool operator==(const RemoveProviderModel&, const RemoveProviderModel&) = default;
};
struct SetDefaultProviderModel {
  static constexpr std::uint16_t kNumber = 94;
  static constexpr std::uint16_t kIndex = 63;
  std::uint64_t index = 0;
  friend bool operator==(const SetDefaultProviderModel&, const SetDefaultProviderModel&) = default;
};
struct ToggleProviderAdvanced {
  static constexpr std::uint16_t kNumber = 95;
  static constexpr std::uint16_t kIndex = 64;
  friend bool operator==(const ToggleProviderAdvanced&, const ToggleProviderAdvanced&) = default;
};
struct CancelProviderForm {
  static constexpr std::uint16_t kNumber = 96;
  static constexpr std::uint16_t kIndex = 65;
  friend bool operator==(const CancelProviderForm&, const CancelProviderForm&) = default;
};
struct PasteSelection {
  static constexpr std::uint16_t kNumber = 100;
  static constexpr std::uint16_t kIndex = 66;
  PaneId pane;
  friend bool operator==(const PasteSelection&, const PasteSelection&) = default;
};
struct TitleBarDragStarted {
  static constexpr std::uint16_t kNumber = 101;
  static constexpr std::uint16_t kIndex = 67;
  WindowId window;
  friend bool operator==(const TitleBarDragStarted&, const TitleBarDragStarted&) = default;
};
struct ToggleMaximizeWindow {
  static constexpr std::uint16_t kNumber = 102;
  static constexpr std::uint16_t kIndex = 68;
  WindowId window;
  friend bool operator==(const ToggleMaximizeWindow&, const ToggleMaximizeWindow&) = default;
};
struct ToggleFullscreenWindow {
  static constexpr std::uint16_t kNumber = 103;
  static constexpr std::uint16_t kIndex = 69;
  WindowId window;
  friend bool operator==(const ToggleFullscreenWindow&, const ToggleFullscreenWindow&) = default;
};
struct MinimizeWindow {
  static constexpr std::uint16_t kNumber = 104;
  static constexpr std::uint16_t kIndex = 70;
  WindowId window;
  friend bool operator==(const MinimizeWindow&, const MinimizeWindow&) = default;
};
struct CloseWindowClicked {
  static constexpr std::uint16_t kNumber = 105;
  static constexpr std::uint16_t kIndex = 71;
  WindowId window;
  friend bool operator==(const CloseWindowClicked&, const CloseWindowClicked&) = default;
};
struct ShowStatusNotice {
  static constexpr std::uint16_t kNumber = 106;
  static constexpr std::uint16_t kIndex = 72;
  std::optional<std::string> text;
  friend bool operator==(const ShowStatusNotice&, const ShowStatusNotice&) = default;
};
struct ToggleSidebarSearch {
  static constexpr std::uint16_t kNumber = 107;
  static constexpr std::uint16_t kIndex = 73;
  friend bool operator==(const ToggleSidebarSearch&, const ToggleSidebarSearch&) = default;
};
struct SidebarSearchChanged {
  static constexpr std::uint16_t kNumber = 108;
  static constexpr std::uint16_t kIndex = 74;
  std::string text;
  friend bool operator==(const SidebarSearchChanged&, const SidebarSearchChanged&) = default;
};
struct ToggleSidebarGroup {
  static constexpr std::uint16_t kNumber = 109;
  static constexpr std::uint16_t kIndex = 75;
  bool ssh = false;
  std::string id;
  friend bool operator==(const ToggleSidebarGroup&, const ToggleSidebarGroup&) = default;
};
struct OpenProjectRow {
  static constexpr std::uint16_t kNumber = 110;
  static constexpr std::uint16_t kIndex = 76;
  std::string project_id;
  friend bool operator==(const OpenProjectRow&, const OpenProjectRow&) = default;
};
struct ToggleProjectAgentMenu {
  static constexpr std::uint16_t kNumber = 111;
  static constexpr std::uint16_t kIndex = 77;
  std::string project_id;
  friend bool operator==(const ToggleProjectAgentMenu&, const ToggleProjectAgentMenu&) = default;
};
struct LaunchProjectAgent {
  static constexpr std::uint16_t kNumber = 112;
  static constexpr std::uint16_t kIndex = 78;
  std::string project_id;
  AgentKind agent = AgentKind::ClaudeCode;
  friend bool operator==(const LaunchProjectAgent&, const LaunchProjectAgent&) = default;
};
struct SidePanelSplitterPressed {
  static constexpr std::uint16_t kNumber = 113;
  static constexpr std::uint16_t kIndex = 79;
  friend bool operator==(const SidePanelSplitterPressed&, const SidePanelSplitterPressed&) = default;
};
struct SidePanelWidthAuto {
  static constexpr std::uint16_t kNumber = 114;
  static constexpr std::uint16_t kIndex = 80;
  friend bool operator==(const SidePanelWidthAuto&, const SidePanelWidthAuto&) = default;
};
struct RevealSessionPane {
  static constexpr std::uint16_t kNumber = 116;
  static constexpr std::uint16_t kIndex = 81;
  PaneId pane;
  friend bool operator==(const RevealSessionPane&, const RevealSessionPane&) = default;
};
struct ExpandSessionRow {
  static constexpr std::uint16_t kNumber = 117;
  static constexpr std::uint16_t kIndex = 82;
  PaneId pane;
  friend bool operator==(const ExpandSessionRow&, const ExpandSessionRow&) = default;
};
struct OpenSessionPalette {
  static constexpr std::uint16_t kNumber = 118;
  static constexpr std::uint16_t kIndex = 83;
  WindowId window;
  PaneId pane;
  friend bool operator==(const OpenSessionPalette&, const OpenSessionPalette&) = default;
};
struct CloseSessionPalette {
  static constexpr std::uint16_t kNumber = 119;
  static constexpr std::uint16_t kIndex = 84;
  friend bool operator==(const CloseSessionPalette&, const CloseSessionPalette&) = default;
};
struct UsePalettePrompt {
  static constexpr std::uint16_t kNumber = 121;
  static constexpr std::uint16_t kIndex = 85;
  std::uint64_t index = 0;
  friend bool operator==(const UsePalettePrompt&, const UsePalettePrompt&) = default;
};
struct ShowAllPalettePrompts {
  static constexpr std::uint16_t kNumber = 122;
  static constexpr std::uint16_t kIndex = 86;
  friend bool operator==(const ShowAllPalettePrompts&, const ShowAllPalettePrompts&) = default;
};
struct HidePalettePrompt {
  static constexpr std::uint16_t kNumber = 123;
  static constexpr std::uint16_t kIndex = 87;
  std::uint64_t index = 0;
  friend bool operator==(const HidePalettePrompt&, const HidePalettePrompt&) = default;
};
struct OpenMemoryTransfer {
  static constexpr std::uint16_t kNumber = 124;
  static constexpr std::uint16_t kIndex = 88;
  friend bool operator==(const OpenMemoryTransfer&, const OpenMemoryTransfer&) = default;
};
struct OpenScheduleEditor {
  static constexpr std::uint16_t kNumber = 125;
  static constexpr std::uint16_t kIndex = 89;
  WindowId window;
  PaneId pane;
  friend bool operator==(const OpenScheduleEditor&, const OpenScheduleEditor&) = default;
};
struct UseContinuePreset {
  static constexpr std::uint16_t kNumber = 128;
  static constexpr std::uint16_t kIndex = 90;
  friend bool operator==(const UseContinuePreset&, const UseContinuePreset&) = default;
};
struct SetScheduleSubmit {
  static constexpr std::uint16_t kNumber = 129;
  static constexpr std::uint16_t kIndex = 91;
  bool submit = false;
  friend bool operator==(const SetScheduleSubmit&, const SetScheduleSubmit&) = default;
};
struct SetScheduleWaitForReady {
  static constexpr std::uint16_t kNumber = 130;
  static constexpr std::uint16_t kIndex = 92;
  bool wait_for_ready = false;
  friend bool operator==(const SetScheduleWaitForReady&, const SetScheduleWaitForReady&) = default;
};
struct SaveScheduledInput {
  static constexpr std::uint16_t kNumber = 131;
  static constexpr std::uint16_t kIndex = 93;
  friend bool operator==(const SaveScheduledInput&, const SaveScheduledInput&) = default;
};
struct CloseScheduleEditor {
  static constexpr std::uint16_t kNumber = 132;
  static constexpr std::uint16_t kIndex = 94;
  friend bool operator==(const CloseScheduleEditor&, const CloseScheduleEditor&) = default;
};
struct OpenSchedulePanel {
  static constexpr std::uint16_t kNumber = 133;
  static constexpr std::uint16_t kIndex = 95;
  WindowId window;
  friend bool operator==(const OpenSchedulePanel&, const OpenSchedulePanel&) = default;
};
struct CloseSchedulePanel {
  static constexpr std::uint16_t kNumber = 134;
  static constexpr std::uint16_t kIndex = 96;
  friend bool operator==(const CloseSchedulePanel&, const CloseSchedulePanel&) = default;
};
struct ResumeTaskSession {
  static constexpr std::uint16_t kNumber = 135;
  static constexpr std::uint16_t kIndex = 97;
  std::string id;
  friend bool operator==(const ResumeTaskSession&, const ResumeTaskSession&) = default;
};
struct OpenTaskInProject {
  static constexpr std::uint16_t kNumber = 136;
  static constexpr std::uint16_t kIndex = 98;
  std::string id;
  AgentKind agent = AgentKind::ClaudeCode;
  friend bool operator==(const OpenTaskInProject&, const OpenTaskInProject&) = default;
};
struct CancelScheduledInput {
  static constexpr std::uint16_t kNumber = 137;
  static constexpr std::uint16_t kIndex = 99;
  std::string id;
  friend bool operator==(const CancelScheduledInput&, const CancelScheduledInput&) = default;
};
struct RemoveScheduledRecord {
  static constexpr std::uint16_t kNumber = 138;
  static constexpr std::uint16_t kIndex = 100;
  std::string id;
  friend bool operator==(const RemoveScheduledRecord&, const RemoveScheduledRecord&) = default;
};
struct ClearFinishedScheduledInputs {
  static constexpr std::uint16_t kNumber = 139;
  static constexpr std::uint16_t kIndex = 101;
  friend bool operator==(const ClearFinishedScheduledInputs&, const ClearFinishedScheduledInputs&) = default;
};
struct RetryScheduledInput {
  static constexpr std::uint16_t kNumber = 140;
  static constexpr std::uint16_t kIndex = 102;
  std::string id;
  friend bool operator==(const RetryScheduledInput&, const RetryScheduledInput&) = default;
};
struct PauseSchedulePlan {
  static constexpr std::uint16_t kNumber = 141;
  static constexpr std::uint16_t kIndex = 103;
  std::string id;
  friend bool operator==(const PauseSchedulePlan&, const PauseSchedulePlan&) = default;
};
struct ScheduledInputsTick {
  static constexpr std::uint16_t kNumber = 143;
  static constexpr std::uint16_t kIndex = 104;
  friend bool operator==(const ScheduledInputsTick&, const ScheduledInputsTick&) = default;
};
struct ScheduleWindowKey {
  static constexpr std::uint16_t kNumber = 144;
  static constexpr std::uint16_t kIndex = 105;
  LogicalKey key;
  WindowId window;
  Modifiers modifiers;
  friend bool operator==(const ScheduleWindowKey&, const ScheduleWindowKey&) = default;
};
struct InsertMemoryTransfer {
  static constexpr std::uint16_t kNumber = 146;
  static constexpr std::uint16_t kIndex = 106;
  friend bool operator==(const InsertMemoryTransfer&, const InsertMemoryTransfer&) = default;
};
struct CancelMemoryTransfer {
  static constexpr std::uint16_t kNumber = 147;
  static constexpr std::uint16_t kIndex = 107;
  friend bool operator==(const CancelMemoryTransfer&, const CancelMemoryTransfer&) = default;
};
struct ToggleLauncherOverlay {
  static constexpr std::uint16_t kNumber = 148;
  static constexpr std::uint16_t kIndex = 108;
  bool new_session = false;
  friend bool operator==(const ToggleLauncherOverlay&, const ToggleLauncherOverlay&) = default;
};
struct CloseLauncherOverlay {
  static constexpr std::uint16_t kNumber = 149;
  static constexpr std::uint16_t kIndex = 109;
  friend bool operator==(const CloseLauncherOverlay&, const CloseLauncherOverlay&) = default;
};
struct ResumeRecentLaunch {
  static constexpr std::uint16_t kNumber = 151;
  static constexpr std::uint16_t kIndex = 110;
  std::uint64_t index = 0;
  friend bool operator==(const ResumeRecentLaunch&, const ResumeRecentLaunch&) = default;
};
struct LaunchAgentInProject {
  static constexpr std::uint16_t kNumber = 152;
  static constexpr std::uint16_t kIndex = 111;
  std::string project_id;
  AgentKind agent = AgentKind::ClaudeCode;
  friend bool operator==(const LaunchAgentInProject&, const LaunchAgentInProject&) = default;
};
struct ToggleLauncherProjectRow {
  static constexpr std::uint16_t kNumber = 153;
  static constexpr std::uint16_t kIndex = 112;
  std::string key;
  friend bool operator==(const ToggleLauncherProjectRow&, const ToggleLauncherProjectRow&) = default;
};
struct ToggleLauncherLocationRow {
  static constexpr std::uint16_t kNumber = 156;
  static constexpr std::uint16_t kIndex = 113;
  std::string key;
  friend bool operator==(const ToggleLauncherLocationRow&, const ToggleLauncherLocationRow&) = default;
};
struct LaunchOptionsModelChanged {
  static constexpr std::uint16_t kNumber = 158;
  static constexpr std::uint16_t kIndex = 114;
  std::optional<std::string> model;
  friend bool operator==(const LaunchOptionsModelChanged&, const LaunchOptionsModelChanged&) = default;
};
struct LaunchOptionsEffortChanged {
  static constexpr std::uint16_t kNumber = 160;
  static constexpr std::uint16_t kIndex = 115;
  std::uint8_t effort = 0;
  friend bool operator==(const LaunchOptionsEffortChanged&, const LaunchOptionsEffortChanged&) = default;
};
struct LaunchOptionsProviderChanged {
  static constexpr std::uint16_t kNumber = 161;
  static constexpr std::uint16_t kIndex = 116;
  std::optional<std::string> provider_id;
  friend bool operator==(const LaunchOptionsProviderChanged&, const LaunchOptionsProviderChanged&) = default;
};
struct LaunchOptionsPresetChosen {
  static constexpr std::uint16_t kNumber = 162;
  static constexpr std::uint16_t kIndex = 117;
  std::optional<std::string> preset_id;
  friend bool operator==(const LaunchOptionsPresetChosen&, const LaunchOptionsPresetChosen&) = default;
};
struct LaunchOptionsRememberToggled {
  static constexpr std::uint16_t kNumber = 163;
  static constexpr std::uint16_t kIndex = 118;
  bool remember = false;
  friend bool operator==(const LaunchOptionsRememberToggled&, const LaunchOptionsRememberToggled&) = default;
};
struct LaunchOptionsPresetNameChanged {
  static constexpr std::uint16_t kNumber = 164;
  static constexpr std::uint16_t kIndex = 119;
  std::string text;
  friend bool operator==(const LaunchOptionsPresetNameChanged&,
                         const LaunchOptionsPresetNameChanged&) = default;
};
struct SaveLaunchOptionsAsPreset {
  static constexpr std::uint16_t kNumber = 165;
  static constexpr std::uint16_t kIndex = 120;
  friend bool operator==(const SaveLaunchOptionsAsPreset&, const SaveLaunchOptionsAsPreset&) = default;
};
struct UpdateLaunchPreset {
  static constexpr std::uint16_t kNumber = 166;
  static constexpr std::uint16_t kIndex = 121;
  friend bool operator==(const UpdateLaunchPreset&, const UpdateLaunchPreset&) = default;
};
struct LaunchWithOptions {
  static constexpr std::uint16_t kNumber = 167;
  static constexpr std::uint16_t kIndex = 122;
  friend bool operator==(const LaunchWithOptions&, const LaunchWithOptions&) = default;
};
struct CloseLaunchOptions {
  static constexpr std::uint16_t kNumber = 168;
  static constexpr std::uint16_t kIndex = 123;
  friend bool operator==(const CloseLaunchOptions&, const CloseLaunchOptions&) = default;
};
struct TogglePalette {
  static constexpr std::uint16_t kNumber = 170;
  static constexpr std::uint16_t kIndex = 124;
  friend bool operator==(const TogglePalette&, const TogglePalette&) = default;
};
struct ClosePalette {
  static constexpr std::uint16_t kNumber = 171;
  static constexpr std::uint16_t kIndex = 125;
  friend bool operator==(const ClosePalette&, const ClosePalette&) = default;
};
struct PaletteQueryChanged {
  static constexpr std::uint16_t kNumber = 172;
  static constexpr std::uint16_t kIndex = 126;
  std::string query;
  friend bool operator==(const PaletteQueryChanged&, const PaletteQueryChanged&) = default;
};
struct PaletteCategoryChosen {
  static constexpr std::uint16_t kNumber = 173;
  static constexpr std::uint16_t kIndex = 127;
  std::uint8_t category = 0;
  friend bool operator==(const PaletteCategoryChosen&, const PaletteCategoryChosen&) = default;
};
struct MovePaletteSelection {
  static constexpr std::uint16_t kNumber = 174;
  static constexpr std::uint16_t kIndex = 128;
  bool forward = false;
  friend bool operator==(const MovePaletteSelection&, const MovePaletteSelection&) = default;
};
struct RunPaletteSelection {
  static constexpr std::uint16_t kNumber = 175;
  static constexpr std::uint16_t kIndex = 129;
  friend bool operator==(const RunPaletteSelection&, const RunPaletteSelection&) = default;
};
struct RunPaletteSelectionAlternate {
  static constexpr std::uint16_t kNumber = 176;
  static constexpr std::uint16_t kIndex = 130;
  friend bool operator==(const RunPaletteSelectionAlternate&, const RunPaletteSelectionAlternate&) = default;
};
struct RunPaletteEntry {
  static constexpr std::uint16_t kNumber = 177;
  static constexpr std::uint16_t kIndex = 131;
  std::uint64_t index = 0;
  friend bool operator==(const RunPaletteEntry&, const RunPaletteEntry&) = default;
};
struct RunPaletteEntryAlternate {
  static constexpr std::uint16_t kNumber = 178;
  static constexpr std::uint16_t kIndex = 132;
  std::uint64_t index = 0;
  friend bool operator==(const RunPaletteEntryAlternate&, const RunPaletteEntryAlternate&) = default;
};
struct StartWindowEdgeResize {
  static constexpr std::uint16_t kNumber = 181;
  static constexpr std::uint16_t kIndex = 133;
  WindowId window;
  std::uint8_t direction = 0;
  friend bool operator==(const StartWindowEdgeResize&, const StartWindowEdgeResize&) = default;
};
struct OpenSettings {
  static constexpr std::uint16_t kNumber = 182;
  static constexpr std::uint16_t kIndex = 134;
  friend bool operator==(const OpenSettings&, const OpenSettings&) = default;
};
struct OpenSettingsAbout {
  static constexpr std::uint16_t kNumber = 183;
  static constexpr std::uint16_t kIndex = 135;
  friend bool operator==(const OpenSettingsAbout&, const OpenSettingsAbout&) = default;
};
struct CloseSettings {
  static constexpr std::uint16_t kNumber = 184;
  static constexpr std::uint16_t kIndex = 136;
  friend bool operator==(const CloseSettings&, const CloseSettings&) = default;
};
struct SelectSettingsSection {
  static constexpr std::uint16_t kNumber = 185;
  static constexpr std::uint16_t kIndex = 137;
  std::uint8_t section = 0;
  friend bool operator==(const SelectSettingsSection&, const SelectSettingsSection&) = default;
};
struct SettingsSearchChanged {
  static constexpr std::uint16_t kNumber = 186;
  static constexpr std::uint16_t kIndex = 138;
  std::string text;
  friend bool operator==(const SettingsSearchChanged&, const SettingsSearchChanged&) = default;
};
struct SettingTextEdited {
  static constexpr std::uint16_t kNumber = 188;
  static constexpr std::uint16_t kIndex = 139;
  std::string text;
  std::uint8_t field = 0;
  friend bool operator==(const SettingTextEdited&, const SettingTextEdited&) = default;
};
struct CommitSettingText {
  static constexpr std::uint16_t kNumber = 189;
  static constexpr std::uint16_t kIndex = 140;
  std::uint8_t field = 0;
  friend bool operator==(const CommitSettingText&, const CommitSettingText&) = default;
};
struct SettingsEscape {
  static constexpr std::uint16_t kNumber = 190;
  static constexpr std::uint16_t kIndex = 141;
  friend bool operator==(const SettingsEscape&, const SettingsEscape&) = default;
};
struct OpenSettingsFile {
  static constexpr std::uint16_t kNumber = 191;
  static constexpr std::uint16_t kIndex = 142;
  friend bool operator==(const OpenSettingsFile&, const OpenSettingsFile&) = default;
};
struct OpenThemesFolder {
  static constexpr std::uint16_t kNumber = 192;
  static constexpr std::uint16_t kIndex = 143;
  friend bool operator==(const OpenThemesFolder&, const OpenThemesFolder&) = default;
};
struct CloseSettingsOpenLauncher {
  static constexpr std::uint16_t kNumber = 193;
  static constexpr std::uint16_t kIndex = 144;
  friend bool operator==(const CloseSettingsOpenLauncher&, const CloseSettingsOpenLauncher&) = default;
};
struct ShowAllFontsToggled {
  static constexpr std::uint16_t kNumber = 195;
  static constexpr std::uint16_t kIndex = 145;
  bool show_all = false;
  friend bool operator==(const ShowAllFontsToggled&, const ShowAllFontsToggled&) = default;
};
struct FallbackInputChanged {
  static constexpr std::uint16_t kNumber = 196;
  static constexpr std::uint16_t kIndex = 146;
  std::string text;
  friend bool operator==(const FallbackInputChanged&, const FallbackInputChanged&) = default;
};
struct AddFontFallback {
  static constexpr std::uint16_t kNumber = 197;
  static constexpr std::uint16_t kIndex = 147;
  std::string family;
  friend bool operator==(const AddFontFallback&, const AddFontFallback&) = default;
};
struct RemoveFontFallback {
  static constexpr std::uint16_t kNumber = 198;
  static constexpr std::uint16_t kIndex = 148;
  std::uint64_t index = 0;
  friend bool operator==(const RemoveFontFallback&, const RemoveFontFallback&) = default;
};
struct BeginShortcutCapture {
  static constexpr std::uint16_t kNumber = 199;
  static constexpr std::uint16_t kIndex = 149;
  std::string_view action;
  friend bool operator==(const BeginShortcutCapture&, const BeginShortcutCapture&) = default;
};
struct DisableShortcut {
  static constexpr std::uint16_t kNumber = 201;
  static constexpr std::uint16_t kIndex = 150;
  std::string_view action;
  friend bool operator==(const DisableShortcut&, const DisableShortcut&) = default;
};
struct ResetShortcut {
  static constexpr std::uint16_t kNumber = 202;
  static constexpr std::uint16_t kIndex = 151;
  std::string_view action;
  friend bool operator==(const ResetShortcut&, const ResetShortcut&) = default;
};
struct CancelShortcutCapture {
  static constexpr std::uint16_t kNumber = 203;
  static constexpr std::uint16_t kIndex = 152;
  friend bool operator==(const CancelShortcutCapture&, const CancelShortcutCapture&) = default;
};
struct CheckForUpdates {
  static constexpr std::uint16_t kNumber = 204;
  static constexpr std::uint16_t kIndex = 153;
  bool manual = false;
  friend bool operator==(const CheckForUpdates&, const CheckForUpdates&) = default;
};
struct UpdateActionPressed {
  static constexpr std::uint16_t kNumber = 208;
  static constexpr std::uint16_t kIndex = 154;
  friend bool operator==(const UpdateActionPressed&, const UpdateActionPressed&) = default;
};
struct UpdateInstallerResult {
  static constexpr std::uint16_t kNumber = 209;
  static constexpr std::uint16_t kIndex = 155;
  std::optional<std::string> error;
  friend bool operator==(const UpdateInstallerResult&, const UpdateInstallerResult&) = default;
};
struct StartGitHubSignIn {
  static constexpr std::uint16_t kNumber = 210;
  static constexpr std::uint16_t kIndex = 156;
  friend bool operator==(const StartGitHubSignIn&, const StartGitHubSignIn&) = default;
};
struct DeviceSignInTick {
  static constexpr std::uint16_t kNumber = 212;
  static constexpr std::uint16_t kIndex = 157;
  friend bool operator==(const DeviceSignInTick&, const DeviceSignInTick&) = default;
};
struct CancelGitHubSignIn {
  static constexpr std::uint16_t kNumber = 215;
  static constexpr std::uint16_t kIndex = 158;
  friend bool operator==(const CancelGitHubSignIn&, const CancelGitHubSignIn&) = default;
};
struct SignOutGitHub {
  static constexpr std::uint16_t kNumber = 216;
  static constexpr std::uint16_t kIndex = 159;
  friend bool operator==(const SignOutGitHub&, const SignOutGitHub&) = default;
};
struct RefreshCopilotModels {
  static constexpr std::uint16_t kNumber = 217;
  static constexpr std::uint16_t kIndex = 160;
  friend bool operator==(const RefreshCopilotModels&, const RefreshCopilotModels&) = default;
};
struct CopyDeviceCode {
  static constexpr std::uint16_t kNumber = 219;
  static constexpr std::uint16_t kIndex = 161;
  friend bool operator==(const CopyDeviceCode&, const CopyDeviceCode&) = default;
};
struct OpenDeviceVerificationPage {
  static constexpr std::uint16_t kNumber = 220;
  static constexpr std::uint16_t kIndex = 162;
  friend bool operator==(const OpenDeviceVerificationPage&, const OpenDeviceVerificationPage&) = default;
};
struct AddSshHost {
  static constexpr std::uint16_t kNumber = 221;
  static constexpr std::uint16_t kIndex = 163;
  friend bool operator==(const AddSshHost&, const AddSshHost&) = default;
};
struct EditSshHost {
  static constexpr std::uint16_t kNumber = 222;
  static constexpr std::uint16_t kIndex = 164;
  std::string host_id;
  friend bool operator==(const EditSshHost&, const EditSshHost&) = default;
};
struct CloseSshHostForm {
  static constexpr std::uint16_t kNumber = 223;
  static constexpr std::uint16_t kIndex = 165;
  friend bool operator==(const CloseSshHostForm&, const CloseSshHostForm&) = default;
};
struct SetSshHostFormMode {
  static constexpr std::uint16_t kNumber = 224;
  static constexpr std::uint16_t kIndex = 166;
  bool manual = false;
  friend bool operator==(const SetSshHostFormMode&, const SetSshHostFormMode&) = default;
};
struct ChooseSshHostAlias {
  static constexpr std::uint16_t kNumber = 225;
  static constexpr std::uint16_t kIndex = 167;
  std::string alias;
  friend bool operator==(const ChooseSshHostAlias&, const ChooseSshHostAlias&) = default;
};
struct SshHostFieldChanged {
  static constexpr std::uint16_t kNumber = 226;
  static constexpr std::uint16_t kIndex = 168;
  std::string text;
  std::uint8_t field = 0;
  friend bool operator==(const SshHostFieldChanged&, const SshHostFieldChanged&) = default;
};
struct TestSshHost {
  static constexpr std::uint16_t kNumber = 227;
  static constexpr std::uint16_t kIndex = 169;
  friend bool operator==(const TestSshHost&, const TestSshHost&) = default;
};
struct SshHostTestFinished {
  static constexpr std::uint16_t kNumber = 228;
  static constexpr std::uint16_t kIndex = 170;
  std::string host_id;
  std::string message;
  std::uint8_t state = 0;
  std::uint64_t generation = 0;
  friend bool operator==(const SshHostTestFinished&, const SshHostTestFinished&) = default;
};
struct SaveSshHost {
  static constexpr std::uint16_t kNumber = 229;
  static constexpr std::uint16_t kIndex = 171;
  friend bool operator==(const SaveSshHost&, const SaveSshHost&) = default;
};
struct AskDeleteSshHost {
  static constexpr std::uint16_t kNumber = 231;
  static constexpr std::uint16_t kIndex = 172;
  friend bool operator==(const AskDeleteSshHost&, const AskDeleteSshHost&) = default;
};
struct ConfirmDeleteSshHost {
  static constexpr std::uint16_t kNumber = 232;
  static constexpr std::uint16_t kIndex = 173;
  friend bool operator==(const ConfirmDeleteSshHost&, const ConfirmDeleteSshHost&) = default;
};
struct OpenAddProjectChooser {
  static constexpr std::uint16_t kNumber = 234;
  static constexpr std::uint16_t kIndex = 174;
  friend bool operator==(const OpenAddProjectChooser&, const OpenAddProjectChooser&) = default;
};
struct CloseAddProjectChooser {
  static constexpr std::uint16_t kNumber = 235;
  static constexpr std::uint16_t kIndex = 175;
  friend bool operator==(const CloseAddProjectChooser&, const CloseAddProjectChooser&) = default;
};
struct ChooserDistributionsLoaded {
  static constexpr std::uint16_t kNumber = 236;
  static constexpr std::uint16_t kIndex = 176;
  std::vector<std::string> names;
  friend bool operator==(const ChooserDistributionsLoaded&, const ChooserDistributionsLoaded&) = default;
};
struct AddProjectForTarget {
  static constexpr std::uint16_t kNumber = 238;
  static constexpr std::uint16_t kIndex = 177;
  bool ssh = false;
  std::string name;
  friend bool operator==(const AddProjectForTarget&, const AddProjectForTarget&) = default;
};
struct EditProject {
  static constexpr std::uint16_t kNumber = 239;
  static constexpr std::uint16_t kIndex = 178;
  std::string project_id;
  friend bool operator==(const EditProject&, const EditProject&) = default;
};
struct CloseProjectEditor {
  static constexpr std::uint16_t kNumber = 240;
  static constexpr std::uint16_t kIndex = 179;
  friend bool operator==(const CloseProjectEditor&, const CloseProjectEditor&) = default;
};
struct ProjectEditorTextChanged {
  static constexpr std::uint16_t kNumber = 241;
  static constexpr std::uint16_t kIndex = 180;
  std::string text;
  bool directory = false;
  friend bool operator==(const ProjectEditorTextChanged&, const ProjectEditorTextChanged&) = default;
};
struct BrowseProjectFolder {
  static constexpr std::uint16_t kNumber = 242;
  static constexpr std::uint16_t kIndex = 181;
  friend bool operator==(const BrowseProjectFolder&, const BrowseProjectFolder&) = default;
};
struct ProjectFolderPicked {
  static constexpr std::uint16_t kNumber = 243;
  static constexpr std::uint16_t kIndex = 182;
  std::optional<std::string> folder;
  friend bool operator==(const ProjectFolderPicked&, const ProjectFolderPicked&) = default;
};
struct OpenProjectSubfolder {
  static constexpr std::uint16_t kNumber = 244;
  static constexpr std::uint16_t kIndex = 183;
  std::string folder_name;
  friend bool operator==(const OpenProjectSubfolder&, const OpenProjectSubfolder&) = default;
};
struct ProjectFolderUp {
  static constexpr std::uint16_t kNumber = 245;
  static constexpr std::uint16_t kIndex = 184;
  friend bool operator==(const ProjectFolderUp&, const ProjectFolderUp&) = default;
};
struct SaveProject {
  static constexpr std::uint16_t kNumber = 247;
  static constexpr std::uint16_t kIndex = 185;
  friend bool operator==(const SaveProject&, const SaveProject&) = default;
};
struct AskRemoveProject {
  static constexpr std::uint16_t kNumber = 249;
  static constexpr std::uint16_t kIndex = 186;
  friend bool operator==(const AskRemoveProject&, const AskRemoveProject&) = default;
};
struct ConfirmRemoveProject {
  static constexpr std::uint16_t kNumber = 250;
  static constexpr std::uint16_t kIndex = 187;
  friend bool operator==(const ConfirmRemoveProject&, const ConfirmRemoveProject&) = default;
};
struct OpenProjectSessions {
  static constexpr std::uint16_t kNumber = 252;
  static constexpr std::uint16_t kIndex = 188;
  std::string project_id;
  friend bool operator==(const OpenProjectSessions&, const OpenProjectSessions&) = default;
};
struct CloseProjectSessions {
  static constexpr std::uint16_t kNumber = 253;
  static constexpr std::uint16_t kIndex = 189;
  friend bool operator==(const CloseProjectSessions&, const CloseProjectSessions&) = default;
};
struct ToggleSessionGroup {
  static constexpr std::uint16_t kNumber = 255;
  static constexpr std::uint16_t kIndex = 190;
  std::uint8_t agent = 0;
  friend bool operator==(const ToggleSessionGroup&, const ToggleSessionGroup&) = default;
};
struct ToggleSessionGroupShowAll {
  static constexpr std::uint16_t kNumber = 256;
  static constexpr std::uint16_t kIndex = 191;
  std::uint8_t agent = 0;
  friend bool operator==(const ToggleSessionGroupShowAll&, const ToggleSessionGroupShowAll&) = default;
};
struct ToggleProjectSessionSearch {
  static constexpr std::uint16_t kNumber = 258;
  static constexpr std::uint16_t kIndex = 192;
  friend bool operator==(const ToggleProjectSessionSearch&, const ToggleProjectSessionSearch&) = default;
};
struct ProjectSessionSearchChanged {
  static constexpr std::uint16_t kNumber = 259;
  static constexpr std::uint16_t kIndex = 193;
  std::string text;
  friend bool operator==(const ProjectSessionSearchChanged&, const ProjectSessionSearchChanged&) = default;
};
struct OpenLocalLocationPicker {
  static constexpr std::uint16_t kNumber = 260;
  static constexpr std::uint16_t kIndex = 194;
  friend bool operator==(const OpenLocalLocationPicker&, const OpenLocalLocationPicker&) = default;
};
struct OpenLocationPicker {
  static constexpr std::uint16_t kNumber = 261;
  static constexpr std::uint16_t kIndex = 195;
  std::uint8_t target_kind = 0;
  friend bool operator==(const OpenLocationPicker&, const OpenLocationPicker&) = default;
};
struct CloseLocationPicker {
  static constexpr std::uint16_t kNumber = 262;
  static constexpr std::uint16_t kIndex = 196;
  friend bool operator==(const CloseLocationPicker&, const CloseLocationPicker&) = default;
};
struct LocationPickerEscape {
  static constexpr std::uint16_t kNumber = 263;
  static constexpr std::uint16_t kIndex = 197;
  friend bool operator==(const LocationPickerEscape&, const LocationPickerEscape&) = default;
};
struct LocationPickerBack {
  static constexpr std::uint16_t kNumber = 264;
  static constexpr std::uint16_t kIndex = 198;
  friend bool operator==(const LocationPickerBack&, const LocationPickerBack&) = default;
};
struct SelectWslDistribution {
  static constexpr std::uint16_t kNumber = 265;
  static constexpr std::uint16_t kIndex = 199;
  std::string distribution;
  friend bool operator==(const SelectWslDistribution&, const SelectWslDistribution&) = default;
};
struct SshDestinationChanged {
  static constexpr std::uint16_t kNumber = 266;
  static constexpr std::uint16_t kIndex = 200;
  std::string text;
  friend bool operator==(const SshDestinationChanged&, const SshDestinationChanged&) = default;
};
struct MoveSshAliasSelection {
  static constexpr std::uint16_t kNumber = 267;
  static constexpr std::uint16_t kIndex = 201;
  bool down = false;
  friend bool operator==(const MoveSshAliasSelection&, const MoveSshAliasSelection&) = default;
};
struct ConnectSshDestination {
  static constexpr std::uint16_t kNumber = 268;
  static constexpr std::uint16_t kIndex = 202;
  friend bool operator==(const ConnectSshDestination&, const ConnectSshDestination&) = default;
};
struct PickSshAlias {
  static constexpr std::uint16_t kNumber = 269;
  static constexpr std::uint16_t kIndex = 203;
  std::string alias;
  friend bool operator==(const PickSshAlias&, const PickSshAlias&) = default;
};
struct SshFieldChanged {
  static constexpr std::uint16_t kNumber = 270;
  static constexpr std::uint16_t kIndex = 204;
  std::string text;
  std::uint8_t field = 0;
  friend bool operator==(const SshFieldChanged&, const SshFieldChanged&) = default;
};
struct StartRemoteBrowsing {
  static constexpr std::uint16_t kNumber = 271;
  static constexpr std::uint16_t kIndex = 205;
  friend bool operator==(const StartRemoteBrowsing&, const StartRemoteBrowsing&) = default;
};
struct PickerPathChanged {
  static constexpr std::uint16_t kNumber = 272;
  static constexpr std::uint16_t kIndex = 206;
  std::string text;
  friend bool operator==(const PickerPathChanged&, const PickerPathChanged&) = default;
};
struct OpenTypedPath {
  static constexpr std::uint16_t kNumber = 273;
  static constexpr std::uint16_t kIndex = 207;
  friend bool operator==(const OpenTypedPath&, const OpenTypedPath&) = default;
};
struct OpenFolderEntry {
  static constexpr std::uint16_t kNumber = 274;
  static constexpr std::uint16_t kIndex = 208;
  std::string name;
  friend bool operator==(const OpenFolderEntry&, const OpenFolderEntry&) = default;
};
struct ToggleHiddenFolders {
  static constexpr std::uint16_t kNumber = 276;
  static constexpr std::uint16_t kIndex = 209;
  friend bool operator==(const ToggleHiddenFolders&, const ToggleHiddenFolders&) = default;
};
struct SetLaunchAgent {
  static constexpr std::uint16_t kNumber = 277;
  static constexpr std::uint16_t kIndex = 210;
  std::uint8_t agent = 0;
  friend bool operator==(const SetLaunchAgent&, const SetLaunchAgent&) = default;
};
struct StartAtLocation {
  static constexpr std::uint16_t kNumber = 278;
  static constexpr std::uint16_t kIndex = 211;
  friend bool operator==(const StartAtLocation&, const StartAtLocation&) = default;
};
struct SshAliasesLoaded {
  static constexpr std::uint16_t kNumber = 279;
  static constexpr std::uint16_t kIndex = 212;
  std::vector<std::string> aliases;
  friend bool operator==(const SshAliasesLoaded&, const SshAliasesLoaded&) = default;
};
struct WslDistributionsLoaded {
  static constexpr std::uint16_t kNumber = 280;
  static constexpr std::uint16_t kIndex = 213;
  std::vector<std::string> distributions;
  friend bool operator==(const WslDistributionsLoaded&, const WslDistributionsLoaded&) = default;
};
struct WindowOpened {
  static constexpr std::uint16_t kNumber = 281;
  static constexpr std::uint16_t kIndex = 214;
  std::optional<PaneId> pane;
  WindowId window;
  WindowKind kind = WindowKind::Main;
  bool native_surface_allowed = false;
  friend bool operator==(const WindowOpened&, const WindowOpened&) = default;
};
struct WindowClosed {
  static constexpr std::uint16_t kNumber = 282;
  static constexpr std::uint16_t kIndex = 215;
  WindowId window;
  friend bool operator==(const WindowClosed&, const WindowClosed&) = default;
};
struct WindowGeometryChanged {
  static constexpr std::uint16_t kNumber = 283;
  static constexpr std::uint16_t kIndex = 216;
  WindowId window;
  std::optional<Point> position;
  std::optional<Size> size;
  friend bool operator==(const WindowGeometryChanged&, const WindowGeometryChanged&) = default;
};
struct WindowUnfocused {
  static constexpr std::uint16_t kNumber = 284;
  static constexpr std::uint16_t kIndex = 217;
  WindowId window;
  friend bool operator==(const WindowUnfocused&, const WindowUnfocused&) = default;
};
struct WindowMinimizedReported {
  static constexpr std::uint16_t kNumber = 285;
  static constexpr std::uint16_t kIndex = 218;
  WindowId window;
  std::optional<bool> minimized;
  friend bool operator==(const WindowMinimizedReported&, const WindowMinimizedReported&) = default;
};
struct WindowHandleReported {
  static constexpr std::uint16_t kNumber = 286;
  static constexpr std::uint16_t kIndex = 219;
  std::optional<std::uint64_t> native_handle;
  WindowId window;
  friend bool operator==(const WindowHandleReported&, const WindowHandleReported&) = default;
};
struct InputClaimEnded {
  static constexpr std::uint16_t kNumber = 291;
  static constexpr std::uint16_t kIndex = 220;
  std::uint64_t claim_id = 0;
  friend bool operator==(const InputClaimEnded&, const InputClaimEnded&) = default;
};
struct ClaimedPaneKeyPressed {
  static constexpr std::uint16_t kNumber = 292;
  static constexpr std::uint16_t kIndex = 221;
  ClaimedKey key;
  std::uint64_t claim_id = 0;
  std::uint64_t input_epoch = 0;
  friend bool operator==(const ClaimedPaneKeyPressed&, const ClaimedPaneKeyPressed&) = default;
};
struct WindowMaximizedReported {
  static constexpr std::uint16_t kNumber = 294;
  static constexpr std::uint16_t kIndex = 222;
  WindowId window;
  bool maximized = false;
  friend bool operator==(const WindowMaximizedReported&, const WindowMaximizedReported&) = default;
};
struct WindowFullscreenReported {
  static constexpr std::uint16_t kNumber = 295;
  static constexpr std::uint16_t kIndex = 223;
  WindowId window;
  bool fullscreen = false;
  friend bool operator==(const WindowFullscreenReported&, const WindowFullscreenReported&) = default;
};
struct WindowFocused {
  static constexpr std::uint16_t kNumber = 296;
  static constexpr std::uint16_t kIndex = 224;
  WindowId window;
  friend bool operator==(const WindowFocused&, const WindowFocused&) = default;
};
struct DockBackRequested {
  static constexpr std::uint16_t kNumber = 297;
  static constexpr std::uint16_t kIndex = 225;
  WindowId window;
  friend bool operator==(const DockBackRequested&, const DockBackRequested&) = default;
};
struct WindowCloseRequested {
  static constexpr std::uint16_t kNumber = 298;
  static constexpr std::uint16_t kIndex = 226;
  WindowId window;
  friend bool operator==(const WindowCloseRequested&, const WindowCloseRequested&) = default;
};
struct CloseConfirmed {
  static constexpr std::uint16_t kNumber = 299;
  static constexpr std::uint16_t kIndex = 227;
  friend bool operator==(const CloseConfirmed&, const CloseConfirmed&) = default;
};
struct CloseCancelled {
  static constexpr std::uint16_t kNumber = 300;
  static constexpr std::uint16_t kIndex = 228;
  friend bool operator==(const CloseCancelled&, const CloseCancelled&) = default;
};
struct DragMoved {
  static constexpr std::uint16_t kNumber = 303;
  static constexpr std::uint16_t kIndex = 229;
  WindowId window;
  float x = 0;
  float y = 0;
  friend bool operator==(const DragMoved&, const DragMoved&) = default;
};
struct PointerGrabsReleased {
  static constexpr std::uint16_t kNumber = 304;
  static constexpr std::uint16_t kIndex = 230;
  friend bool operator==(const PointerGrabsReleased&, const PointerGrabsReleased&) = default;
};
struct DragReleased {
  static constexpr std::uint16_t kNumber = 305;
  static constexpr std::uint16_t kIndex = 231;
  friend bool operator==(const DragReleased&, const DragReleased&) = default;
};
struct FileLinkCandidateChosen {
  static constexpr std::uint16_t kNumber = 308;
  static constexpr std::uint16_t kIndex = 232;
  std::uint64_t index = 0;
  friend bool operator==(const FileLinkCandidateChosen&, const FileLinkCandidateChosen&) = default;
};
struct FileLinkCandidatesDismissed {
  static constexpr std::uint16_t kNumber = 309;
  static constexpr std::uint16_t kIndex = 233;
  friend bool operator==(const FileLinkCandidatesDismissed&, const FileLinkCandidatesDismissed&) = default;
};
struct TestAgentDialogOpened {
  static constexpr std::uint16_t kNumber = 310;
  static constexpr std::uint16_t kIndex = 234;
  std::uint64_t target_session = 0;
  friend bool operator==(const TestAgentDialogOpened&, const TestAgentDialogOpened&) = default;
};
struct TestAgentInstructionsChanged {
  static constexpr std::uint16_t kNumber = 312;
  static constexpr std::uint16_t kIndex = 235;
  std::string text;
  friend bool operator==(const TestAgentInstructionsChanged&, const TestAgentInstructionsChanged&) = default;
};
struct TestAgentChosen {
  static constexpr std::uint16_t kNumber = 313;
  static constexpr std::uint16_t kIndex = 236;
  std::string label;
  std::uint64_t session_index = 0;
  friend bool operator==(const TestAgentChosen&, const TestAgentChosen&) = default;
};
struct TestRequestSent {
  static constexpr std::uint16_t kNumber = 314;
  static constexpr std::uint16_t kIndex = 237;
  friend bool operator==(const TestRequestSent&, const TestRequestSent&) = default;
};
struct TestAgentDialogClosed {
  static constexpr std::uint16_t kNumber = 315;
  static constexpr std::uint16_t kIndex = 238;
  friend bool operator==(const TestAgentDialogClosed&, const TestAgentDialogClosed&) = default;
};
struct TestLoopTick {
  static constexpr std::uint16_t kNumber = 316;
  static constexpr std::uint16_t kIndex = 239;
  friend bool operator==(const TestLoopTick&, const TestLoopTick&) = default;
};

using AppMessageVariant = std::variant<
    Ignored, ClosingSessionsPoll, RepaintTick, CapacityRetryTick, DragAutoScrollTick, PaneResized,
    ShutdownTick, ExitPollTick, StatusNoticeTick, RestartPaneSession, OpenShareDialog,
    ShareUseAnotherServerToggled, ShareServerChosen, ShareServerUrlChanged, ShareConnect, CancelShareDialog,
    ShareConnectTimeoutTick, CopyShareBrowserLink, RotateShareInvite, StopSharing, LeaveRelayedSession,
    OpenJoinDialog, JoinInviteChanged, SubmitJoinInvite, JoinSavedInvite, ForgetSavedInvite,
    RecheckSavedInvites, CloseJoinDialog, JoinConnectTimeoutTick, RecentInviteSaved, OpenAgentBridgeDialog,
    AgentBridgeClientTick, AgentBridgeHostTick, AgentBridgeHostCreated, AgentBridgeClientConnected,
    OpenFileAnyway, CancelOpenFile, WindowEvent, WindowImeClosed, WindowScaleReady, WindowRescaled,
    WindowSizeAfterRescale, ToggleSidePanelView, ToggleWindowSidePanelView, ShellOpenDone,
    ToggleShortcutOverlay, InterfaceScaleDown, InterfaceScaleReset, InterfaceScaleUp, ProjectLoadTick,
    OpenNewTab, RequestProviderBalance, PollLocalAgentStatus, RefreshRemoteDockStats, PollCodexDockStats,
    PollRemoteSessionStatus, EditProvider, NewProvider, SaveProvider, CloseProviderForm, DeleteProvider,
    AddProviderModel, RemoveProviderModel, SetDefaultProviderModel, ToggleProviderAdvanced,
    CancelProviderForm, PasteSelection, TitleBarDragStarted, ToggleMaximizeWindow, ToggleFullscreenWindow,
    MinimizeWindow, CloseWindowClicked, ShowStatusNotice, ToggleSidebarSearch, SidebarSearchChanged,
    ToggleSidebarGroup, OpenProjectRow, ToggleProjectAgentMenu, LaunchProjectAgent, SidePanelSplitterPressed,
    SidePanelWidthAuto, RevealSessionPane, ExpandSessionRow, OpenSessionPalette, CloseSessionPalette,
    UsePalettePrompt, ShowAllPalettePrompts, HidePalettePrompt, OpenMemoryTransfer, OpenScheduleEditor,
    UseContinuePreset, SetScheduleSubmit, SetScheduleWaitForReady, SaveScheduledInput, CloseScheduleEditor,
    OpenSchedulePanel, CloseSchedulePanel, ResumeTaskSession, OpenTaskInProject, CancelScheduledInput,
    RemoveScheduledRecord, ClearFinishedScheduledInputs, RetryScheduledInput, PauseSchedulePlan,
    ScheduledInputsTick, ScheduleWindowKey, InsertMemoryTransfer, CancelMemoryTransfer, ToggleLauncherOverlay,
    CloseLauncherOverlay, ResumeRecentLaunch, LaunchAgentInProject, ToggleLauncherProjectRow,
    ToggleLauncherLocationRow, LaunchOptionsModelChanged, LaunchOptionsEffortChanged,
    LaunchOptionsProviderChanged, LaunchOptionsPresetChosen, LaunchOptionsRememberToggled,
    LaunchOptionsPresetNameChanged, SaveLaunchOptionsAsPreset, UpdateLaunchPreset, LaunchWithOptions,
    CloseLaunchOptions, TogglePalette, ClosePalette, PaletteQueryChanged, PaletteCategoryChosen,
    MovePaletteSelection, RunPaletteSelection, RunPaletteSelectionAlternate, RunPaletteEntry,
    RunPaletteEntryAlternate, StartWindowEdgeResize, OpenSettings, OpenSettingsAbout, CloseSettings,
    SelectSettingsSection, SettingsSearchChanged, SettingTextEdited, CommitSettingText, SettingsEscape,
    OpenSettingsFile, OpenThemesFolder, CloseSettingsOpenLauncher, ShowAllFontsToggled, FallbackInputChanged,
    AddFontFallback, RemoveFontFallback, BeginShortcutCapture, DisableShortcut, ResetShortcut,
    CancelShortcutCapture, CheckForUpdates, UpdateActionPressed, UpdateInstallerResult, StartGitHubSignIn,
    DeviceSignInTick, CancelGitHubSignIn, SignOutGitHub, RefreshCopilotModels, CopyDeviceCode,
    OpenDeviceVerificationPage, AddSshHost, EditSshHost, CloseSshHostForm, SetSshHostFormMode,
    ChooseSshHostAlias, SshHostFieldChanged, TestSshHost, SshHostTestFinished, SaveSshHost, AskDeleteSshHost,
    ConfirmDeleteSshHost, OpenAddProjectChooser, CloseAddProjectChooser, ChooserDistributionsLoaded,
    AddProjectForTarget, EditProject, CloseProjectEditor, ProjectEditorTextChanged, BrowseProjectFolder,
    ProjectFolderPicked, OpenProjectSubfolder, ProjectFolderUp, SaveProject, AskRemoveProject,
    ConfirmRemoveProject, OpenProjectSessions, CloseProjectSessions, ToggleSessionGroup,
    ToggleSessionGroupShowAll, ToggleProjectSessionSearch, ProjectSessionSearchChanged,
    OpenLocalLocationPicker, OpenLocationPicker, CloseLocationPicker, LocationPickerEscape,
    LocationPickerBack, SelectWslDistribution, SshDestinationChanged, MoveSshAliasSelection,
    ConnectSshDestination, PickSshAlias, SshFieldChanged, StartRemoteBrowsing, PickerPathChanged,
    OpenTypedPath, OpenFolderEntry, ToggleHiddenFolders, SetLaunchAgent, StartAtLocation, SshAliasesLoaded,
    WslDistributionsLoaded, WindowOpened, WindowClosed, WindowGeometryChanged, WindowUnfocused,
    WindowMinimizedReported, WindowHandleReported, InputClaimEnded, ClaimedPaneKeyPressed,
    WindowMaximizedReported, WindowFullscreenReported, WindowFocused, DockBackRequested, WindowCloseRequested,
    CloseConfirmed, CloseCancelled, DragMoved, PointerGrabsReleased, DragReleased, FileLinkCandidateChosen,
    FileLinkCandidatesDismissed, TestAgentDialogOpened, TestAgentInstructionsChanged, TestAgentChosen,
    TestRequestSent, TestAgentDialogClosed, TestLoopTick>;

template <class T>
concept MessageVariant = requires {
  { T::kNumber } -> std::convertible_to<std::uint16_t>;
  { T::kIndex } -> std::convertible_to<std::uint16_t>;
};

// One message. The variant's own copy, move, comparison and destruction are compiled once, in
// app_message.cpp: with this many alternatives they are costly to instantiate, so the rest of the
// program only calls them. A moved-from message holds `Ignored`.
class AppMessage {
 public:
  AppMessage();
  template <MessageVariant T>
  AppMessage(T value)  // NOLINT(google-explicit-constructor): messages convert from their variants
      : value_(new AppMessageVariant(std::in_place_index<T::kIndex>, std::move(value))) {}
  AppMessage(const AppMessage& other);
  AppMessage(AppMessage&& other) noexcept;
  AppMessage& operator=(const AppMessage& other);
  AppMessage& operator=(AppMessage&& other) noexcept;
  ~AppMessage();

  friend bool operator==(const AppMessage& a, const AppMessage& b);

  // The catalogue number of the variant held.
  std::uint16_t number() const;

  template <MessageVariant T>
  bool holds() const {
    return number() == T::kNumber;
  }
  template <MessageVariant T>
  T* get_if() {
    return static_cast<T*>(payload(T::kNumber));
  }
  template <MessageVariant T>
  const T* get_if() const {
    return static_cast<const T*>(const_cast<AppMessage*>(this)->payload(T::kNumber));
  }

  // For the one dispatch that visits every variant.
  AppMessageVariant& variant();

 private:
  void* payload(std::uint16_t number);

  AppMessageVariant* value_;  // owned, never null
};

// The variant's catalogue number.
std::uint16_t message_number(const AppMessage& message);

}  // namespace velbrin::app
