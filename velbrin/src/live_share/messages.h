/*
 * Defines the plain records that carry Live Share input and the results of background work to
 * their handlers, and gathers them into one type list. Requests hold just enough to find their
 * subject, such as a pane slot or a room id, and handlers look up the rest in the current state.
 * Results of longer work also carry an attempt or generation number that can be compared with the
 * state on arrival, since a dialog may have been closed or refreshed meanwhile. The numbers run
 * 12, 13 and then 17 to 39, and the list at the end must keep the same order. Defaulted equality
 * compares every field.
 */
#pragma once

// Live Share: sharing a pane, joining a shared session, saved invites and relayed file transfers.
// Each variant keeps its catalogue number (message_catalogue.h).

#include "live_share/room_and_transfer_results.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::live_share {

// Carries the pane's generation beside its slot, so a receiver can compare both instead of relying
// on the slot alone.
struct LiveShareAttachmentBatchStaged {
  static constexpr std::uint16_t kNumber = 12;
  runtime::Outcome<StagedAttachmentBatch> outcome;
  std::uint64_t pane_slot = 0;
  std::uint64_t pane_generation = 0;
  friend bool operator==(const LiveShareAttachmentBatchStaged&,
                         const LiveShareAttachmentBatchStaged&) = default;
};
// Names the room as well as the pane, since the download belongs to a room and its result is meant
// for a pane.
struct LiveShareDownloadStaged {
  static constexpr std::uint16_t kNumber = 13;
  std::string room_id;
  runtime::Outcome<StagedDownload> outcome;
  std::uint64_t pane_slot = 0;
  std::uint64_t pane_generation = 0;
  friend bool operator==(const LiveShareDownloadStaged&, const LiveShareDownloadStaged&) = default;
};
// Sent from the pane menu both to share a pane for the first time and to restart a share that has
// ended; the receiver gets the same message for both.
struct OpenShareDialog {
  static constexpr std::uint16_t kNumber = 17;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const OpenShareDialog&, const OpenShareDialog&) = default;
};
struct ShareUseAnotherServerToggled {
  static constexpr std::uint16_t kNumber = 18;
  bool on = false;
  friend bool operator==(const ShareUseAnotherServerToggled&, const ShareUseAnotherServerToggled&) = default;
};
struct ShareServerChosen {
  static constexpr std::uint16_t kNumber = 19;
  runtime::ServerOption server;
  friend bool operator==(const ShareServerChosen&, const ShareServerChosen&) = default;
};
struct ShareServerUrlChanged {
  static constexpr std::uint16_t kNumber = 20;
  std::string text;
  friend bool operator==(const ShareServerUrlChanged&, const ShareServerUrlChanged&) = default;
};
// Holds no server, so the receiver has to take the choice from the state that the earlier share
// dialog messages built up.
struct ShareConnect {
  static constexpr std::uint16_t kNumber = 21;
  friend bool operator==(const ShareConnect&, const ShareConnect&) = default;
};
struct CancelShareDialog {
  static constexpr std::uint16_t kNumber = 22;
  friend bool operator==(const CancelShareDialog&, const CancelShareDialog&) = default;
};
// Success and failure arrive in the same record; the attempt number tells which connect they
// answer.
struct ShareConnectResult {
  static constexpr std::uint16_t kNumber = 23;
  runtime::Outcome<LiveShareHostHandle> outcome;
  std::uint64_t pane_slot = 0;
  std::uint64_t attempt = 0;
  friend bool operator==(const ShareConnectResult&, const ShareConnectResult&) = default;
};
struct ShareConnectTimeoutTick {
  static constexpr std::uint16_t kNumber = 24;
  friend bool operator==(const ShareConnectTimeoutTick&, const ShareConnectTimeoutTick&) = default;
};
struct CopyShareBrowserLink {
  static constexpr std::uint16_t kNumber = 25;
  std::uint64_t pane_slot = 0;
  friend bool operator==(const CopyShareBrowserLink&, const CopyShareBrowserLink&) = default;
};
// The pane menu offers this only while the share is live, unlike copying the link or stopping,
// which it also offers during a reconnect.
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
// Names no pane: joining starts from an invite. The pane menu also uses it as "Reconnect" once a
// relayed session has ended.
struct OpenJoinDialog {
  static constexpr std::uint16_t kNumber = 29;
  friend bool operator==(const OpenJoinDialog&, const OpenJoinDialog&) = default;
};
struct JoinInviteChanged {
  static constexpr std::uint16_t kNumber = 30;
  std::string text;
  friend bool operator==(const JoinInviteChanged&, const JoinInviteChanged&) = default;
};
// Carries no invite; the text is already in the dialog, put there through JoinInviteChanged, so
// the secret is not copied into another message.
struct SubmitJoinInvite {
  static constexpr std::uint16_t kNumber = 31;
  friend bool operator==(const SubmitJoinInvite&, const SubmitJoinInvite&) = default;
};
// Only the room id travels. join_recent_share reads the saved invite when it handles the press, so
// an invite that has vanished since the list was drawn is noticed then.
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
// `attempt` is the dialog's generation when the probe began. A probe started under 3 is dropped
// when a refresh has raised the dialog to 4.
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
  runtime::Outcome<JoinedSession> outcome;
  std::uint64_t attempt = 0;
  friend bool operator==(const JoinResult&, const JoinResult&) = default;
};
// Has no attempt number, so whether a join has run out of time must be judged from the state and
// the clock when the tick is handled.
struct JoinConnectTimeoutTick {
  static constexpr std::uint16_t kNumber = 38;
  friend bool operator==(const JoinConnectTimeoutTick&, const JoinConnectTimeoutTick&) = default;
};
// An empty `error` means that the save went through.
struct RecentInviteSaved {
  static constexpr std::uint16_t kNumber = 39;
  std::optional<std::string> error;
  friend bool operator==(const RecentInviteSaved&, const RecentInviteSaved&) = default;
};

// The family's variants, in catalogue order.
using LiveShareMessages =
    runtime::MessageTypeList<LiveShareAttachmentBatchStaged, LiveShareDownloadStaged, OpenShareDialog,
                             ShareUseAnotherServerToggled, ShareServerChosen, ShareServerUrlChanged,
                             ShareConnect, CancelShareDialog, ShareConnectResult, ShareConnectTimeoutTick,
                             CopyShareBrowserLink, RotateShareInvite, StopSharing, LeaveRelayedSession,
                             OpenJoinDialog, JoinInviteChanged, SubmitJoinInvite, JoinSavedInvite,
                             ForgetSavedInvite, RecheckSavedInvites, SavedInviteProbeResult, CloseJoinDialog,
                             JoinResult, JoinConnectTimeoutTick, RecentInviteSaved>;

}  // namespace velbrin::live_share
