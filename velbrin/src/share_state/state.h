#pragma once

// The records the live share engines write and the application reads: the host's sharing state
// and the joiner's relay state, each behind its own lock, read only through copies.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "relay/invite.h"
#include "relay/sealed_payload.h"
#include "share_state/guarded.h"
#include "share_state/progress.h"

namespace velbrin::share_state {

// Called after every change, once the record's lock is released.
using RedrawHook = std::function<void()>;

namespace sharing_status {
struct Live {
  bool operator==(const Live&) const = default;
};
struct Reconnecting {
  std::uint32_t attempt = 1;
  std::string message;
  bool operator==(const Reconnecting&) const = default;
};
struct Ended {
  std::string reason;
  bool operator==(const Ended&) const = default;
};
}  // namespace sharing_status
using SharingStatus = std::variant<sharing_status::Live, sharing_status::Reconnecting, sharing_status::Ended>;

struct SharingState {
  std::optional<relay::Invite> invite;
  std::optional<AttachmentProgress> attachment;
  std::optional<std::string> transfer_error;
  std::optional<FileFetchProgress> file_fetch;
  SharingStatus status;
  std::uint64_t connected_viewers = 0;
  std::uint64_t active_viewers = 0;
};

struct SharingSnapshot {
  std::optional<AttachmentProgress> attachment;
  std::optional<std::string> transfer_error;
  std::optional<FileFetchProgress> file_fetch;
  SharingStatus status;
  std::uint64_t connected_viewers = 0;
  std::uint64_t active_viewers = 0;
  bool operator==(const SharingSnapshot&) const = default;
};

namespace relay_status {
struct Connected {
  bool operator==(const Connected&) const = default;
};
struct Reconnecting {
  std::uint32_t attempt = 1;
  std::string message;
  bool operator==(const Reconnecting&) const = default;
};
struct Disconnected {
  std::string reason;
  bool operator==(const Disconnected&) const = default;
};
}  // namespace relay_status
using RelayStatus =
    std::variant<relay_status::Connected, relay_status::Reconnecting, relay_status::Disconnected>;

// What a joiner shows of the host's session.
struct JoinedSessionMetadata {
  std::string label;
  std::string caption;
  std::string host;
  std::string folder;  // the host session's working folder
  // Where the host's session runs, and the live status the host publishes for it.
  relay::SessionLocationKind location_kind = relay::SessionLocationKind::Local;
  std::optional<relay::SessionGitFacts> git;
  std::optional<relay::SessionTokens> tokens;
  std::optional<relay::SessionQuota> quota;
  std::optional<std::string> detail;            // the host's status text for the session
  std::optional<std::string> agent_session_id;  // the host's agent session, when it names one
  bool operator==(const JoinedSessionMetadata&) const = default;
};

// The room's joiners as the broker last listed them to this joiner (itself included).
struct RelayViewers {
  std::uint64_t connected = 0;
  std::uint64_t active = 0;
  bool operator==(const RelayViewers&) const = default;
};

struct RelayState {
  JoinedSessionMetadata metadata;
  std::optional<RelayViewers> viewers;  // none until a list arrived since the last (re)join
  std::optional<AttachmentProgress> attachment;
  std::optional<std::string> transfer_error;
  std::optional<FileFetchProgress> file_fetch;
  RelayStatus status;
  // The broker refused this joiner's input: the room was opened without it, so nothing typed is
  // sent any more, across reconnects too.
  bool view_only = false;
  bool operator==(const RelayState&) const = default;
};
using RelaySnapshot = RelayState;

// A record shared between the engines and the application.
template <class T>
struct SharedRecord {
  SharedRecord(T value, RedrawHook hook) : record(std::move(value)), redraw(std::move(hook)) {}
  Guarded<T> record;
  RedrawHook redraw;

  void request_redraw() const {
    if (redraw) redraw();
  }
};

using SharedSharingState = std::shared_ptr<SharedRecord<SharingState>>;
using SharedRelayState = std::shared_ptr<SharedRecord<RelayState>>;

SharedSharingState make_sharing_state(std::optional<relay::Invite> invite, RedrawHook redraw);
SharedRelayState make_relay_state(JoinedSessionMetadata metadata, RedrawHook redraw);

SharingSnapshot live_share_state_snapshot(const SharedSharingState& state);
RelaySnapshot relay_state_snapshot(const SharedRelayState& state);

void set_sharing_invite(const SharedSharingState& state, std::optional<relay::Invite> invite);
void set_sharing_status(const SharedSharingState& state, SharingStatus status);
void set_viewer_counts(const SharedSharingState& state, std::uint64_t connected, std::uint64_t active);
void set_host_attachment_progress(const SharedSharingState& state, std::optional<AttachmentProgress> line);
void set_relay_attachment_progress(const SharedRelayState& state, std::optional<AttachmentProgress> line);
void set_host_file_fetch_progress(const SharedSharingState& state, std::optional<FileFetchProgress> line);
void set_relay_file_fetch_progress(const SharedRelayState& state, std::optional<FileFetchProgress> line);
void set_relay_status(const SharedRelayState& state, RelayStatus status);
// Replaces the host's metadata when it differs from what is stored; then sets `views_changed`
// (when given) before asking for a redraw, so the redraw rebuilds the rows that show it.
void store_relay_session_metadata(const SharedRelayState& state, JoinedSessionMetadata metadata,
                                  std::atomic<bool>* views_changed = nullptr);
// Keeps the first reason when the relay is already disconnected.
void set_relay_viewers(const SharedRelayState& state, std::optional<RelayViewers> viewers);
void mark_relay_disconnected(const SharedRelayState& state, const std::string& reason);
void mark_relay_view_only(const SharedRelayState& state);
bool relay_connected(const SharedRelayState& state);
bool relay_view_only(const SharedRelayState& state);

}  // namespace velbrin::share_state
