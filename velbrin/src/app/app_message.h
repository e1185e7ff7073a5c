#pragma once

// AppMessage: every change the GUI asks of the application state. Each variant carries its
// number in the catalogue (message_catalogue.h), which is its statistics and dispatch index and
// its position in the variant. The variants are declared in three headers by number; their
// payload records are in message_records.h.

#include <concepts>
#include <cstdint>
#include <utility>
#include <variant>

#include "app/message_variants_0_99.h"
#include "app/message_variants_100_199.h"
#include "app/message_variants_200_317.h"

namespace velbrin::app {

using AppMessageVariant = std::variant<
    Ignored, ClosingSessionsPoll, SessionHostRequestArrived, RepaintTick, CapacityRetryTick,
    DragAutoScrollTick, PaneResized, ShutdownTick, ExitPollTick, StatusNoticeTick, RestartPaneSession,
    AttachmentUploadDone, LiveShareAttachmentBatchStaged, LiveShareDownloadStaged, OpenResult,
    ShareSheetResult, ShareSheetPrepared, OpenShareDialog, ShareUseAnotherServerToggled, ShareServerChosen,
    ShareServerUrlChanged, ShareConnect, CancelShareDialog, ShareConnectResult, ShareConnectTimeoutTick,
    CopyShareBrowserLink, RotateShareInvite, StopSharing, LeaveRelayedSession, OpenJoinDialog,
    JoinInviteChanged, SubmitJoinInvite, JoinSavedInvite, ForgetSavedInvite, RecheckSavedInvites,
    SavedInviteProbeResult, CloseJoinDialog, JoinResult, JoinConnectTimeoutTick, RecentInviteSaved,
    OpenAgentBridgeDialog, AgentBridgeDialogMessage, AgentBridgeClientTick, AgentBridgeHostTick,
    AgentBridgeHostCreated, AgentBridgeClientConnected, AgentBridgeSelfTestDone, AskOpenFile, OpenFileAnyway,
    CancelOpenFile, WindowEvent, WindowImeClosed, WindowScaleReady, WindowRescaled, WindowSizeAfterRescale,
    ToggleSidePanelView, ToggleWindowSidePanelView, OrchestratorBrowserEvent,
    OrchestratorProjectContextLoaded, OrchestratorWorkbenchStarted, ShellOpenDone,
    OrchestratorDirectoryOpened, OrchestratorSetupEvent, OrchestratorRegistrationDone,
    OrchestratorDirectoryPicked, OrchestratorSetupKey, ToggleShortcutOverlay, InterfaceScaleDown,
    InterfaceScaleReset, InterfaceScaleUp, ProjectLoadTick, CloseTab, OpenNewTab, RequestProviderBalance,
    ProviderBalanceLoaded, PollLocalAgentStatus, LocalAgentStatusLoaded, RefreshRemoteDockStats,
    RemoteDockStatsLoaded, PollCodexDockStats, CodexDockStatsLoaded, ClaudeSessionFilesLoaded,
    PollRemoteSessionStatus, RemoteSessionStatusLoaded, OpenCodeStatusLoaded, EditProvider, NewProvider,
    ProviderFieldEdited, SaveProvider, CloseProviderForm, DeleteProvider, ProviderKindChosen,
    AddProviderModel, RemoveProviderModel, SetDefaultProviderModel, ToggleProviderAdvanced,
    CancelProviderForm, PaneTerminalEvent, WindowTerminalEvent, GroupGridResized, PasteSelection,
    TitleBarDragStarted, ToggleMaximizeWindow, ToggleFullscreenWindow, MinimizeWindow, CloseWindowClicked,
    ShowStatusNotice, ToggleSidebarSearch, SidebarSearchChanged, ToggleSidebarGroup, OpenProjectRow,
    ToggleProjectAgentMenu, LaunchProjectAgent, SidePanelSplitterPressed, SidePanelWidthAuto,
    SplitDividerPressed, RevealSessionPane, ExpandSessionRow, OpenSessionPalette, CloseSessionPalette,
    SessionPaletteLoaded, UsePalettePrompt, ShowAllPalettePrompts, HidePalettePrompt, OpenMemoryTransfer,
    OpenScheduleEditor, ScheduleTextAction, ScheduleFormEvent, UseContinuePreset, SetScheduleSubmit,
    SetScheduleWaitForReady, SaveScheduledInput, CloseScheduleEditor, OpenSchedulePanel, CloseSchedulePanel,
    ResumeTaskSession, OpenTaskInProject, CancelScheduledInput, RemoveScheduledRecord,
    ClearFinishedScheduledInputs, RetryScheduledInput, PauseSchedulePlan, ResumePlanOnSession,
    ScheduledInputsTick, ScheduleWindowKey, SetMemoryTransferOption, InsertMemoryTransfer,
    CancelMemoryTransfer, ToggleLauncherOverlay, CloseLauncherOverlay, RemoteClaudeTranscriptsListed,
    ResumeRecentLaunch, LaunchAgentInProject, ToggleLauncherProjectRow, LaunchAgentInFolder,
    ForgetRecentLocation, ToggleLauncherLocationRow, OpenLaunchOptions, LaunchOptionsModelChanged,
    LaunchOptionsPermissionChanged, LaunchOptionsEffortChanged, LaunchOptionsProviderChanged,
    LaunchOptionsPresetChosen, LaunchOptionsRememberToggled, LaunchOptionsPresetNameChanged,
    SaveLaunchOptionsAsPreset, UpdateLaunchPreset, LaunchWithOptions, CloseLaunchOptions,
    LaunchOptionsEnvEdited, TogglePalette, ClosePalette, PaletteQueryChanged, PaletteCategoryChosen,
    MovePaletteSelection, RunPaletteSelection, RunPaletteSelectionAlternate, RunPaletteEntry,
    RunPaletteEntryAlternate, PalettePromptHistoryLoaded, PaletteSessionsLoaded, StartWindowEdgeResize,
    OpenSettings, OpenSettingsAbout, CloseSettings, SelectSettingsSection, SettingsSearchChanged,
    SettingChanged, SettingTextEdited, CommitSettingText, SettingsEscape, OpenSettingsFile, OpenThemesFolder,
    CloseSettingsOpenLauncher, FontFamiliesLoaded, ShowAllFontsToggled, FallbackInputChanged, AddFontFallback,
    RemoveFontFallback, BeginShortcutCapture, ShortcutCaptured, DisableShortcut, ResetShortcut,
    CancelShortcutCapture, CheckForUpdates, UpdateCheckFinished, UpdatePrepared, UpdateConfirmed,
    UpdateActionPressed, UpdateInstallerResult, StartGitHubSignIn, DeviceCodeReceived, DeviceSignInTick,
    DeviceSignInPolled, CopilotTokenReceived, CancelGitHubSignIn, SignOutGitHub, RefreshCopilotModels,
    CopilotModelsLoaded, CopyDeviceCode, OpenDeviceVerificationPage, AddSshHost, EditSshHost,
    CloseSshHostForm, SetSshHostFormMode, ChooseSshHostAlias, SshHostFieldChanged, TestSshHost,
    SshHostTestFinished, SaveSshHost, SshHostSaved, AskDeleteSshHost, ConfirmDeleteSshHost, SshHostDeleted,
    OpenAddProjectChooser, CloseAddProjectChooser, ChooserDistributionsLoaded, ChooseNewProjectTarget,
    AddProjectForTarget, EditProject, CloseProjectEditor, ProjectEditorTextChanged, BrowseProjectFolder,
    ProjectFolderPicked, OpenProjectSubfolder, ProjectFolderUp, ProjectFolderListed, SaveProject,
    ProjectSaved, AskRemoveProject, ConfirmRemoveProject, ProjectRemoved, OpenProjectSessions,
    CloseProjectSessions, ProjectSessionsLoaded, ToggleSessionGroup, ToggleSessionGroupShowAll,
    OpenProjectSession, ToggleProjectSessionSearch, ProjectSessionSearchChanged, OpenLocalLocationPicker,
    OpenLocationPicker, CloseLocationPicker, LocationPickerEscape, LocationPickerBack, SelectWslDistribution,
    SshDestinationChanged, MoveSshAliasSelection, ConnectSshDestination, PickSshAlias, SshFieldChanged,
    StartRemoteBrowsing, PickerPathChanged, OpenTypedPath, OpenFolderEntry, FolderListingLoaded,
    ToggleHiddenFolders, SetLaunchAgent, StartAtLocation, SshAliasesLoaded, WslDistributionsLoaded,
    WindowOpened, WindowClosed, WindowGeometryChanged, WindowUnfocused, WindowMinimizedReported,
    WindowHandleReported, NativeSurfaceAttachFinished, NativeSurfaceStopFinished,
    NativeSurfaceVisibleFinished, NativeSurfaceHideFinished, InputClaimEnded, ClaimedPaneKeyPressed,
    WindowOcclusionReported, WindowMaximizedReported, WindowFullscreenReported, WindowFocused,
    DockBackRequested, WindowCloseRequested, CloseConfirmed, CloseCancelled, TabPressed, TabGroupPressed,
    DragMoved, PointerGrabsReleased, DragReleased, FileLinkCandidatesFound, FileLinkActivated,
    FileLinkCandidateChosen, FileLinkCandidatesDismissed, TestAgentDialogOpened, TestRequestEdited,
    TestAgentInstructionsChanged, TestAgentChosen, TestRequestSent, TestAgentDialogClosed, TestLoopTick,
    TestReportRead>;

template <class T>
concept MessageVariant = requires {
  { T::kNumber } -> std::convertible_to<std::uint16_t>;
};

// One message. The variant's own copy, move, comparison and destruction are compiled once, in
// app_message.cpp: with this many alternatives they are costly to instantiate, so the rest of the
// program only calls them. A moved-from message holds `Ignored`.
class AppMessage {
 public:
  AppMessage();
  template <MessageVariant T>
  AppMessage(T value)  // NOLINT(google-explicit-constructor): messages convert from their variants
      : value_(new AppMessageVariant(std::in_place_index<T::kNumber>, std::move(value))) {}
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
