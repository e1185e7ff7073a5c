#include "share_state/state.h"

#include <fmt/format.h>

namespace velbrin::share_state {
namespace {

template <class T, class F>
void change_and_redraw(const std::shared_ptr<SharedRecord<T>>& state, F&& change) {
  state->record.apply(std::forward<F>(change));
  state->request_redraw();
}

// The attachment line rules shared by both sides.
template <class Record>
void store_attachment_line(Record& record, std::optional<AttachmentProgress> line) {
  if (!line) {
    record.attachment.reset();
    return;
  }
  record.file_fetch.reset();
  if (std::holds_alternative<attachment_stage::Done>(line->stage)) {
    record.transfer_error.reset();
  } else if (const auto* failed = std::get_if<StageFailed>(&line->stage)) {
    record.transfer_error = fmt::format("{}: {}", line->name, failed->text);
  }
  record.attachment = std::move(line);
}

template <class Record>
void store_fetch_line(Record& record, std::optional<FileFetchProgress> line) {
  if (!line) {
    record.file_fetch.reset();
    return;
  }
  record.attachment.reset();
  record.file_fetch = std::move(line);
}

}  // namespace

SharedSharingState make_sharing_state(std::optional<relay::Invite> invite, RedrawHook redraw) {
  SharingState initial;
  initial.invite = std::move(invite);
  return std::make_shared<SharedRecord<SharingState>>(std::move(initial), std::move(redraw));
}

SharedRelayState make_relay_state(JoinedSessionMetadata metadata, RedrawHook redraw) {
  RelayState initial;
  initial.metadata = std::move(metadata);
  return std::make_shared<SharedRecord<RelayState>>(std::move(initial), std::move(redraw));
}

SharingSnapshot live_share_state_snapshot(const SharedSharingState& state) {
  auto copy = state->record.with([](const SharingState& s) {
    return SharingSnapshot{s.attachment, s.transfer_error,    s.file_fetch,
                           s.status,     s.connected_viewers, s.active_viewers};
  });
  if (copy) return *copy;
  SharingSnapshot unavailable;
  unavailable.status = sharing_status::Ended{"sharing state is unavailable"};
  return unavailable;
}

RelaySnapshot relay_state_snapshot(const SharedRelayState& state) {
  auto copy = state->record.with([](const RelayState& s) { return s; });
  if (copy) return *copy;
  RelaySnapshot unavailable;
  unavailable.metadata.host = "localhost";
  unavailable.status = relay_status::Disconnected{"relay state is unavailable"};
  return unavailable;
}

void set_sharing_invite(const SharedSharingState& state, std::optional<relay::Invite> invite) {
  change_and_redraw(state, [&](SharingState& s) { s.invite = std::move(invite); });
}

void set_sharing_status(const SharedSharingState& state, SharingStatus status) {
  change_and_redraw(state, [&](SharingState& s) { s.status = std::move(status); });
}

void set_viewer_counts(const SharedSharingState& state, std::uint64_t connected, std::uint64_t active) {
  change_and_redraw(state, [&](SharingState& s) {
    s.connected_viewers = connected;
    s.active_viewers = active;
  });
}

void set_host_attachment_progress(const SharedSharingState& state, std::optional<AttachmentProgress> line) {
  change_and_redraw(state, [&](SharingState& s) { store_attachment_line(s, std::move(line)); });
}

void set_relay_attachment_progress(const SharedRelayState& state, std::optional<AttachmentProgress> line) {
  change_and_redraw(state, [&](RelayState& s) { store_attachment_line(s, std::move(line)); });
}

void set_host_file_fetch_progress(const SharedSharingState& state, std::optional<FileFetchProgress> line) {
  change_and_redraw(state, [&](SharingState& s) { store_fetch_line(s, std::move(line)); });
}

void set_relay_file_fetch_progress(const SharedRelayState& state, std::optional<FileFetchProgress> line) {
  change_and_redraw(state, [&](RelayState& s) { store_fetch_line(s, std::move(line)); });
}

void set_relay_status(const SharedRelayState& state, RelayStatus status) {
  change_and_redraw(state, [&](RelayState& s) {
    if (!std::holds_alternative<relay_status::Disconnected>(s.status)) s.status = std::move(status);
  });
}

void store_relay_session_metadata(const SharedRelayState& state, JoinedSessionMetadata metadata,
                                  std::atomic<bool>* views_changed) {
  // A poisoned lock drops the new metadata, as an unchanged one does.
  const std::optional<bool> changed = state->record.with([&](RelayState& s) {
    if (s.metadata == metadata) return false;
    s.metadata = std::move(metadata);
    return true;
  });
  if (!changed.value_or(false)) return;
  if (views_changed) views_changed->store(true, std::memory_order_release);
  state->request_redraw();
}

void set_relay_viewers(const SharedRelayState& state, std::optional<RelayViewers> viewers) {
  change_and_redraw(state, [&](RelayState& s) { s.viewers = viewers; });
}

void mark_relay_disconnected(const SharedRelayState& state, const std::string& reason) {
  set_relay_status(state, relay_status::Disconnected{reason});
}

void mark_relay_view_only(const SharedRelayState& state) {
  change_and_redraw(state, [](RelayState& s) { s.view_only = true; });
}

bool relay_connected(const SharedRelayState& state) {
  return state->record
      .with([](const RelayState& s) { return std::holds_alternative<relay_status::Connected>(s.status); })
      .value_or(false);
}

bool relay_view_only(const SharedRelayState& state) {
  return state->record.with([](const RelayState& s) { return s.view_only; }).value_or(false);
}

}  // namespace velbrin::share_state
