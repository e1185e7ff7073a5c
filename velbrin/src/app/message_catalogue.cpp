/*
 * Gives the number of a message, and for a number its name and its class. message_number reads the
 * number from the type held in the variant; message_name and message_class work from the number
 * alone, so they need no message. The numbers are positions in kNames, and the cases in
 * message_class are plain numbers in that same order. The check at the end proves at compile time
 * that the numbers in AppMessage are valid indexes into the table.
 */
#include "app/message_catalogue.h"

#include <utility>

#include "app/app_message.h"

namespace velbrin::app {
namespace {

// The position is the message's number: RepaintTick, the fourth entry, is number 3 and
// DragAutoScrollTick is 5. A name put in or taken out in the middle shifts all those after it, so
// the kNumber constants and the cases in message_class have to move with it. More names than
// kMessageCount fail to compile, while fewer leave empty names at the end without an error.
constexpr std::array<std::string_view, kMessageCount> kNames = {
    "Ignored",
    "ClosingSessionsPoll",
    "SessionHostRequestArrived",
    "RepaintTick",
    "CapacityRetryTick",
    "DragAutoScrollTick",
    "PaneResized",
    "ShutdownTick",
    "ExitPollTick",
    "StatusNoticeTick",
    "RestartPaneSession",
    "AttachmentUploadDone",
    "LiveShareAttachmentBatchStaged",
    "LiveShareDownloadStaged",
    "OpenResult",
    "ShareSheetResult",
    "ShareSheetPrepared",
    "OpenShareDialog",
    "ShareUseAnotherServerToggled",
    "ShareServerChosen",
    "ShareServerUrlChanged",
    "ShareConnect",
    "CancelShareDialog",
    "ShareConnectResult",
    "ShareConnectTimeoutTick",
    "CopyShareBrowserLink",
    "RotateShareInvite",
    "StopSharing",
    "LeaveRelayedSession",
    "OpenJoinDialog",
    "JoinInviteChanged",
    "SubmitJoinInvite",
    "JoinSavedInvite",
    "ForgetSavedInvite",
    "RecheckSavedInvites",
    "SavedInviteProbeResult",
    "CloseJoinDialog",
    "JoinResult",
    "JoinConnectTimeoutTick",
    "RecentInviteSaved",
    "OpenAgentBridgeDialog",
    "AgentBridgeDialogMessage",
    "AgentBridgeClientTick",
    "AgentBridgeHostTick",
    "AgentBridgeHostCreated",
    "AgentBridgeClientConnected",
    "AgentBridgeSelfTestDone",
    "AskOpenFile",
    "OpenFileAnyway",
    "CancelOpenFile",
    "WindowEvent",
    "WindowImeClosed",
    "WindowScaleReady",
    "WindowRescaled",
    "WindowSizeAfterRescale",
    "ToggleSidePanelView",
    "ToggleWindowSidePanelView",
    "OrchestratorBrowserEvent",
    "OrchestratorProjectContextLoaded",
    "OrchestratorWorkbenchStarted",
    "ShellOpenDone",
    "OrchestratorDirectoryOpened",
    "OrchestratorSetupEvent",
    "OrchestratorRegistrationDone",
    "OrchestratorDirectoryPicked",
    "OrchestratorSetupKey",
    "ToggleShortcutOverlay",
    "InterfaceScaleDown",
    "InterfaceScaleReset",
    "InterfaceScaleUp",
    "ProjectLoadTick",
    "CloseTab",
    "OpenNewTab",
    "RequestProviderBalance",
    "ProviderBalanceLoaded",
    "PollLocalAgentStatus",
    "LocalAgentStatusLoaded",
    "RefreshRemoteDockStats",
    "RemoteDockStatsLoaded",
    "PollCodexDockStats",
    "CodexDockStatsLoaded",
    "ClaudeSessionFilesLoaded",
    "PollRemoteSessionStatus",
    "RemoteSessionStatusLoaded",
    "OpenCodeStatusLoaded",
    "EditProvider",
    "NewProvider",
    "ProviderFieldEdited",
    "SaveProvider",
    "CloseProviderForm",
    "DeleteProvider",
    "ProviderKindChosen",
    "AddProviderModel",
    "RemoveProviderModel",
    "SetDefaultProviderModel",
    "ToggleProviderAdvanced",
    "CancelProviderForm",
    "PaneTerminalEvent",
    "WindowTerminalEvent",
    "GroupGridResized",
    "PasteSelection",
    "TitleBarDragStarted",
    "ToggleMaximizeWindow",
    "ToggleFullscreenWindow",
    "MinimizeWindow",
    "CloseWindowClicked",
    "ShowStatusNotice",
    "ToggleSidebarSearch",
    "SidebarSearchChanged",
    "ToggleSidebarGroup",
    "OpenProjectRow",
    "ToggleProjectAgentMenu",
    "LaunchProjectAgent",
    "SidePanelSplitterPressed",
    "SidePanelWidthAuto",
    "SplitDividerPressed",
    "RevealSessionPane",
    "ExpandSessionRow",
    "OpenSessionPalette",
    "CloseSessionPalette",
    "SessionPaletteLoaded",
    "UsePalettePrompt",
    "ShowAllPalettePrompts",
    "HidePalettePrompt",
    "OpenMemoryTransfer",
    "OpenScheduleEditor",
    "ScheduleTextAction",
    "ScheduleFormEvent",
    "UseContinuePreset",
    "SetScheduleSubmit",
    "SetScheduleWaitForReady",
    "SaveScheduledInput",
    "CloseScheduleEditor",
    "OpenSchedulePanel",
    "CloseSchedulePanel",
    "ResumeTaskSession",
    "OpenTaskInProject",
    "CancelScheduledInput",
    "RemoveScheduledRecord",
    "ClearFinishedScheduledInputs",
    "RetryScheduledInput",
    "PauseSchedulePlan",
    "ResumePlanOnSession",
    "ScheduledInputsTick",
    "ScheduleWindowKey",
    "SetMemoryTransferOption",
    "InsertMemoryTransfer",
    "CancelMemoryTransfer",
    "ToggleLauncherOverlay",
    "CloseLauncherOverlay",
    "RemoteClaudeTranscriptsListed",
    "ResumeRecentLaunch",
    "LaunchAgentInProject",
    "ToggleLauncherProjectRow",
    "LaunchAgentInFolder",
    "ForgetRecentLocation",
    "ToggleLauncherLocationRow",
    "OpenLaunchOptions",
    "LaunchOptionsModelChanged",
    "LaunchOptionsPermissionChanged",
    "LaunchOptionsEffortChanged",
    "LaunchOptionsProviderChanged",
    "LaunchOptionsPresetChosen",
    "LaunchOptionsRememberToggled",
    "LaunchOptionsPresetNameChanged",
    "SaveLaunchOptionsAsPreset",
    "UpdateLaunchPreset",
    "LaunchWithOptions",
    "CloseLaunchOptions",
    "LaunchOptionsEnvEdited",
    "TogglePalette",
    "ClosePalette",
    "PaletteQueryChanged",
    "PaletteCategoryChosen",
    "MovePaletteSelection",
    "RunPaletteSelection",
    "RunPaletteSelectionAlternate",
    "RunPaletteEntry",
    "RunPaletteEntryAlternate",
    "PalettePromptHistoryLoaded",
    "PaletteSessionsLoaded",
    "StartWindowEdgeResize",
    "OpenSettings",
    "OpenSettingsAbout",
    "CloseSettings",
    "SelectSettingsSection",
    "SettingsSearchChanged",
    "SettingChanged",
    "SettingTextEdited",
    "CommitSettingText",
    "SettingsEscape",
    "OpenSettingsFile",
    "OpenThemesFolder",
    "CloseSettingsOpenLauncher",
    "FontFamiliesLoaded",
    "ShowAllFontsToggled",
    "FallbackInputChanged",
    "AddFontFallback",
    "RemoveFontFallback",
    "BeginShortcutCapture",
    "ShortcutCaptured",
    "DisableShortcut",
    "ResetShortcut",
    "CancelShortcutCapture",
    "CheckForUpdates",
    "UpdateCheckFinished",
    "UpdatePrepared",
    "UpdateConfirmed",
    "UpdateActionPressed",
    "UpdateInstallerResult",
    "StartGitHubSignIn",
    "DeviceCodeReceived",
    "DeviceSignInTick",
    "DeviceSignInPolled",
    "CopilotTokenReceived",
    "CancelGitHubSignIn",
    "SignOutGitHub",
    "RefreshCopilotModels",
    "CopilotModelsLoaded",
    "CopyDeviceCode",
    "OpenDeviceVerificationPage",
    "AddSshHost",
    "EditSshHost",
    "CloseSshHostForm",
    "SetSshHostFormMode",
    "ChooseSshHostAlias",
    "SshHostFieldChanged",
    "TestSshHost",
    "SshHostTestFinished",
    "SaveSshHost",
    "SshHostSaved",
    "AskDeleteSshHost",
    "ConfirmDeleteSshHost",
    "SshHostDeleted",
    "OpenAddProjectChooser",
    "CloseAddProjectChooser",
    "ChooserDistributionsLoaded",
    "ChooseNewProjectTarget",
    "AddProjectForTarget",
    "EditProject",
    "CloseProjectEditor",
    "ProjectEditorTextChanged",
    "BrowseProjectFolder",
    "ProjectFolderPicked",
    "OpenProjectSubfolder",
    "ProjectFolderUp",
    "ProjectFolderListed",
    "SaveProject",
    "ProjectSaved",
    "AskRemoveProject",
    "ConfirmRemoveProject",
    "ProjectRemoved",
    "OpenProjectSessions",
    "CloseProjectSessions",
    "ProjectSessionsLoaded",
    "ToggleSessionGroup",
    "ToggleSessionGroupShowAll",
    "OpenProjectSession",
    "ToggleProjectSessionSearch",
    "ProjectSessionSearchChanged",
    "OpenLocalLocationPicker",
    "OpenLocationPicker",
    "CloseLocationPicker",
    "LocationPickerEscape",
    "LocationPickerBack",
    "SelectWslDistribution",
    "SshDestinationChanged",
    "MoveSshAliasSelection",
    "ConnectSshDestination",
    "PickSshAlias",
    "SshFieldChanged",
    "StartRemoteBrowsing",
    "PickerPathChanged",
    "OpenTypedPath",
    "OpenFolderEntry",
    "FolderListingLoaded",
    "ToggleHiddenFolders",
    "SetLaunchAgent",
    "StartAtLocation",
    "SshAliasesLoaded",
    "WslDistributionsLoaded",
    "WindowOpened",
    "WindowClosed",
    "WindowGeometryChanged",
    "WindowUnfocused",
    "WindowMinimizedReported",
    "WindowHandleReported",
    "NativeSurfaceAttachFinished",
    "NativeSurfaceStopFinished",
    "NativeSurfaceVisibleFinished",
    "NativeSurfaceHideFinished",
    "InputClaimEnded",
    "ClaimedPaneKeyPressed",
    "WindowOcclusionReported",
    "WindowMaximizedReported",
    "WindowFullscreenReported",
    "WindowFocused",
    "DockBackRequested",
    "WindowCloseRequested",
    "CloseConfirmed",
    "CloseCancelled",
    "TabPressed",
    "TabGroupPressed",
    "DragMoved",
    "PointerGrabsReleased",
    "DragReleased",
    "FileLinkCandidatesFound",
    "FileLinkActivated",
    "FileLinkCandidateChosen",
    "FileLinkCandidatesDismissed",
    "TestAgentDialogOpened",
    "TestRequestEdited",
    "TestAgentInstructionsChanged",
    "TestAgentChosen",
    "TestRequestSent",
    "TestAgentDialogClosed",
    "TestLoopTick",
    "TestReportRead",
};

// Indexed by the value of MessageClass, so the order here has to follow the enumerators. A missing
// name would not stop the build: the entries at the end would be empty views.
constexpr std::array<std::string_view, kMessageClassCount> kClassNames = {
    "repaint", "event",    "terminal", "dock",      "live_status", "auto_scroll", "project_load",
    "reap",    "shutdown", "watchdog", "test_loop", "window",      "drag",        "other",
};

}  // namespace

// Does no range check: the value must be below kMessageClassCount. The view points to a string
// literal and so stays valid for the whole run.
std::string_view message_class_name(MessageClass message_class) {
  return kClassNames[static_cast<std::size_t>(message_class)];
}

std::optional<std::string_view> message_name(std::uint16_t number) {
  // The count itself is already out of range. The test lets callers pass numbers that did not come
  // from message_number.
  if (number >= kMessageCount) return std::nullopt;
  return kNames[number];
}

// Works in two steps: first the single numbers in the switch, then the window ranges, with Other
// for what is left. A number past the table is no error here: it comes out as Other, where
// message_name gives nothing.
MessageClass message_class(std::uint16_t number) {
  switch (number) {
    case 3:
      return MessageClass::Repaint;
    // WindowEvent, WindowImeClosed and ClaimedPaneKeyPressed, the three messages that
    // general_event_filter and claim_event_filter produce.
    case 50:
    case 51:
    case 292:
      return MessageClass::Event;
    case 97:
    // PaneTerminalEvent, WindowTerminalEvent and GroupGridResized.
    case 98:
    case 99:
      return MessageClass::Terminal;
    case 76:
    // LocalAgentStatusLoaded, RemoteDockStatsLoaded and CodexDockStatsLoaded. The results count as
    // Dock, but the requests before them, 75, 77 and 79, end up as Other.
    case 78:
    case 80:
      return MessageClass::Dock;
    case 81:
    // ClaudeSessionFilesLoaded, RemoteSessionStatusLoaded and OpenCodeStatusLoaded; here too the
    // poll in between, PollRemoteSessionStatus (82), is Other.
    case 83:
    case 84:
      return MessageClass::LiveStatus;
    case 5:
      return MessageClass::AutoScroll;
    case 70:
      return MessageClass::ProjectLoad;
    case 8:
      return MessageClass::Reap;
    case 7:
      return MessageClass::Shutdown;
    // The timeout ticks of the two kinds of connect, ShareConnectTimeoutTick and
    // JoinConnectTimeoutTick.
    case 24:
    case 38:
      return MessageClass::Watchdog;
    // TestLoopTick; its neighbour TestReportRead (317) is Other.
    case 316:
      return MessageClass::TestLoop;
    // DragMoved, PointerGrabsReleased and DragReleased. The presses just before them, TabPressed
    // (301) and TabGroupPressed (302), are Other.
    case 303:
    case 304:
    case 305:
      return MessageClass::Drag;
    default:
      break;
  }
  // Runs from WindowOpened (281) to WindowFocused (296) without ClaimedPaneKeyPressed (292), which
  // the switch has already taken as Event. The position decides, not the name: WindowRescaled (53)
  // and WindowCloseRequested (298) lie outside and give Other, while InputClaimEnded (291) gives
  // Window.
  if ((number >= 281 && number <= 291) || (number >= 293 && number <= 296)) return MessageClass::Window;
  return MessageClass::Other;
}

std::uint16_t message_number(const AppMessage& message) {
  // The visitor gets a const reference, and decay_t strips it down to the message type whose
  // static kNumber is read. This needs no table from type to number, but each alternative of
  // AppMessage has to declare kNumber.
  return std::visit([](const auto& variant) { return std::decay_t<decltype(variant)>::kNumber; }, message);
}

// Variants are declared in catalogue order, so numbers rise strictly along the variant.
template <std::size_t... I>
constexpr bool numbers_rise(std::index_sequence<I...>) {
  // The pack expands in the order of the alternatives, so numbers[i] belongs to alternative i.
  constexpr std::array<std::uint16_t, sizeof...(I)> numbers = {
      std::variant_alternative_t<I, AppMessage>::kNumber...};
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    // Equal neighbours fail as well, so no two messages can share a number. Gaps pass: 3, 5, 8 is
    // accepted, 3, 5, 5 is not.
    if (numbers[i] <= numbers[i - 1]) return false;
  }
  // Since the numbers rise, the last is the largest, and testing it alone shows that message_name
  // has an entry for each of them.
  return numbers.back() < kMessageCount;
}
// A message declared out of order, or numbered past the table, stops the build here.
static_assert(numbers_rise(std::make_index_sequence<std::variant_size_v<AppMessage>>{}));

}  // namespace velbrin::app
