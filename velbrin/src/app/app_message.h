/*
 * Lets one small class hold any catalogue variant, using a number, an untyped payload pointer and
 * a table of functions that know the payload's real type. The converting constructor is the point
 * where that type is still known, so it sets all three at once; the table then supplies copying,
 * destruction and comparison to code that no longer knows it. Typed access compares the number
 * before it casts back, and visit uses the number as an index into a table made from the type
 * list. A new variant therefore has to stand in the list at the position of its number.
 */
#pragma once

// AppMessage: every change the GUI asks of the application state. Each variant carries its
// number in the catalogue (message_catalogue.h), which is its statistics and dispatch index and
// its position in the type list below. The variants are declared in three headers by number;
// their payload records are in message_records.h.

#include <array>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "app/message_variants_0_99.h"
#include "app/message_variants_100_199.h"
#include "app/message_variants_200_317.h"

namespace velbrin::app {

// The types exist only in the template arguments, so passing an object of it to visit_in carries
// no data and just lets the compiler deduce the pack.
template <class... T>
struct MessageTypeList {};

// Every variant, in catalogue order (checked in app_message.cpp).
using AppMessageTypes = MessageTypeList<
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

// Limits the converting constructor and the typed accessors to types with a number. It looks at
// nothing but kNumber, so being accepted here does not mean that a type is in AppMessageTypes.
template <class T>
concept MessageVariant = requires {
  { T::kNumber } -> std::convertible_to<std::uint16_t>;
};

namespace message_detail {

// What a message needs of its payload's type. One table per variant, made only where that
// variant is built: no translation unit instantiates copy, comparison or destruction for all
// variants at once, which a single variant type over the whole catalogue did.
struct PayloadOps {
  // Returns a payload for a second owner: a new object for a variant with fields, the same shared
  // instance for one without.
  void* (*copy)(const void* payload);
  // Casts without a check, so it must get a pointer that payload_of returned for the table's own
  // variant, and only once for each such payload with fields.
  void (*destroy)(void* payload);
  // Reads both sides as the table's own variant, so the two numbers have to be known to agree
  // before this is called.
  bool (*equal)(const void* a, const void* b);
};

// Variants without fields share one stateless instance, so they never allocate.
template <class T>
inline constinit T empty_payload{};

// Turns a typed value into the untyped pointer that a message keeps. For an lvalue T is a
// reference and the value is copied; for an rvalue it is moved. V strips the reference and const
// to name the real type in both cases.
template <class T>
void* payload_of(T&& value) {
  using V = std::remove_cvref_t<T>;
  // The destroy function in kPayloadOps makes the same test and the two must stay in step:
  // otherwise the static instance would be deleted or a heap payload would leak.
  if constexpr (std::is_empty_v<V>) {
    return &empty_payload<V>;
  } else {
    return new V(std::forward<T>(value));
  }
}

// The lambdas capture nothing, so they convert to plain function pointers and the table can be a
// compile-time constant. Making it compiles all three, so T needs a copy constructor and
// operator== even when only one of them is used.
template <class T>
inline constexpr PayloadOps kPayloadOps{
    // The cast to a const reference makes payload_of copy, so the source payload keeps its
    // contents.
    [](const void* payload) -> void* { return payload_of(*static_cast<const T*>(payload)); },
    [](void* payload) {
      if constexpr (!std::is_empty_v<T>) delete static_cast<T*>(payload);
    },
    [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); },
};

}  // namespace message_detail

// One message: its catalogue number and an owned payload of that variant. A moved-from message
// holds `Ignored`.
class AppMessage {
 public:
  // A default message is a complete one, with payload and table set, so the accessors and visit
  // need no special case for an empty message.
  AppMessage() noexcept : AppMessage(Ignored{}) {}
  // Takes the variant by value and moves it into the payload, so a caller that passes an rvalue
  // pays for no copy. AppMessage declares no kNumber, so an AppMessage argument fails the
  // constraint and goes to the copy or move constructor instead.
  template <MessageVariant T>
  AppMessage(T value)  // NOLINT(google-explicit-constructor): messages convert from their variants
      : number_(T::kNumber),
        payload_(message_detail::payload_of(std::move(value))),
        ops_(&message_detail::kPayloadOps<T>) {}
  // A variant with fields needs a payload of its own in the copy: two messages with one heap
  // pointer would both delete it.
  AppMessage(const AppMessage& other);
  // The noexcept matters to containers: a growing std::vector moves its messages only when this
  // cannot throw, and otherwise copies each one with its payload.
  AppMessage(AppMessage&& other) noexcept;
  AppMessage& operator=(const AppMessage& other);
  AppMessage& operator=(AppMessage&& other) noexcept;
  ~AppMessage();

  friend bool operator==(const AppMessage& a, const AppMessage& b);

  // The catalogue number of the variant held.
  std::uint16_t number() const { return number_; }

  // Compares numbers, not types. Two variants with the same number would pass for each other here,
  // and get_if would then cast to the wrong type.
  template <MessageVariant T>
  bool holds() const {
    return number_ == T::kNumber;
  }
  // Null when another variant is held. On a match the pointer is non-null even for a variant
  // without fields, so the result can serve as the test itself. The message keeps ownership, so
  // the pointer must not outlive it.
  template <MessageVariant T>
  T* get_if() {
    return holds<T>() ? static_cast<T*>(payload_) : nullptr;
  }
  template <MessageVariant T>
  const T* get_if() const {
    return holds<T>() ? static_cast<const T*>(payload_) : nullptr;
  }

  // Calls `f` with the variant held, for the one dispatch that handles every variant. The call
  // goes through a table indexed by the number, built once per visitor type.
  template <class F>
  decltype(auto) visit(F&& f) {
    // The visitor is passed on as an lvalue, so it is not copied, and any state it gathers stays
    // in the caller's object.
    return visit_in(f, AppMessageTypes{});
  }

 private:
  // The visitor's result for Ignored sets the result type, and its results for the other variants
  // have to convert to that. It must be callable with an lvalue of every listed type; the
  // reference is not const, so it can change the payload in place or move from it.
  template <class F, class... T>
  decltype(auto) visit_in(F& f, MessageTypeList<T...>) {
    using Result = std::invoke_result_t<F&, Ignored&>;
    // Holds one entry per type in list order, each casting to its own T. A message numbered 3 runs
    // the entry made for RepaintTick, the fourth type in the list; with the list out of order, a
    // payload would be read as another variant.
    static constexpr std::array<Result (*)(F&, void*), sizeof...(T)> kCalls{
        [](F& visitor, void* payload) -> Result { return visitor(*static_cast<T*>(payload)); }...};
    // The number is used directly as the index, so it has to be below the length of
    // AppMessageTypes.
    return kCalls[number_](f, payload_);
  }

  // This and the two fields below describe one variant and have to change together: a payload
  // paired with another variant's table would be copied or deleted as the wrong type.
  std::uint16_t number_;
  void* payload_;  // owned unless the variant has no fields
  // Points at a constant with static storage, which is never freed and which messages of the same
  // variant share.
  const message_detail::PayloadOps* ops_;
};

// The variant's catalogue number.
std::uint16_t message_number(const AppMessage& message);

}  // namespace velbrin::app
