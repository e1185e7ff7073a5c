#include "share_engine/host_session.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/log.h"
#include "job_threads/blocking_pool.h"
#include "relay/sealed_frame.h"
#include "share_engine/host_framing.h"
#include "share_engine/host_reconnect.h"
#include "share_engine/host_transfers.h"
#include "share_engine/snapshot_export.h"
#include "share_engine/texts.h"

namespace velbrin::share_engine {
namespace {

namespace control = relay::control;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kIdleLookInterval{50};

// How a connection ended: its reason and whether a reconnect may follow.
struct Ending {
  std::string reason;
  bool reconnect = true;
};

class HostSession {
 public:
  explicit HostSession(HostSessionInputs inputs)
      : in_(std::move(inputs)),
        seal_{in_.room.sid, in_.room.room_key},
        transfers_({in_.room.sid,
                    in_.sharing,
                    in_.place,
                    {in_.terminal, in_.writer, in_.bell},
                    in_.room.attachment_window}),
        send_([this](const relay::RouteMetadata& route, relay::SealedPayload payload) {
          return seal_host_payload(in_.connection, table_, seal_, route, payload);
        }) {}

  void run() {
    for (;;) {
      const Ending ending = serve_connection();
      if (!ending.reconnect) return finish(ending.reason);
      auto resumed = resume_share_host(ending.reason, in_, {table_, revoke_pending_, metadata_pending_});
      if (!resumed) return finish(resumed.error());
      in_.connection = std::move(*resumed);
      // The joiners the room had are new ones now: nothing they started carries over.
      transfers_.forget_all();
      share_state::set_sharing_status(in_.sharing, share_state::sharing_status::Live{});
    }
  }

 private:
  Ending serve_connection() {
    auto relay_check_due = Clock::now();
    auto ping_due = Clock::now() + kKeepAliveInterval;
    for (;;) {
      std::optional<Ending> ended;
      if (Clock::now() >= relay_check_due) {
        relay_check_due = Clock::now() + kRelayCheckInterval;
        ended = check_relay();
      } else if (auto command = in_.commands->receive_until(Clock::now());
                 command || in_.commands->closed()) {
        ended = command ? handle_command(std::move(*command)) : stop_sharing("sharing stopped");
      } else if (auto message = in_.connection.next_message()) {
        ended = handle_broker_message(std::move(*message));
      } else if (auto finished = transfers_.deliver_results(send_)) {
        ended = Ending{std::move(*finished), true};
      } else if (auto event = in_.relay_receiver.receive_for(std::chrono::milliseconds(0))) {
        ended = sent(send_host_relay_event(std::move(*event), in_.connection, seal_, table_));
      } else if (Clock::now() >= ping_due) {
        ping_due = Clock::now() + kKeepAliveInterval;
        ended = sent(encode_share_control(in_.connection, control::Ping{}));
      } else {
        // Nothing ready: broker messages and terminal events wake the wait; commands and finished
        // transfers are looked at within kIdleLookInterval.
        in_.wakeup->wait_until(std::min({relay_check_due, ping_due, Clock::now() + kIdleLookInterval}));
      }
      if (ended) return *ended;
    }
  }

  static std::optional<Ending> sent(const expected<void, std::string>& outcome) {
    if (outcome) return std::nullopt;
    return Ending{outcome.error(), true};
  }

  std::optional<Ending> check_relay() {
    std::optional<session::RelayStop> stop;
    {
      std::lock_guard relay_lock(in_.terminal->relay_lock);
      const auto& relay = in_.terminal->relay;
      if (relay.generation == in_.room.generation && relay.active && relay.stop) stop = relay.stop;
    }
    if (!stop) return std::nullopt;
    if (stop->kind == session::RelayStopKind::queue_full) return Ending{stop->message, true};
    return stop_sharing(fmt::format("Live Share terminal relay failed: {}", stop->message));
  }

  // Best effort: the room is closed whatever the broker makes of it.
  Ending stop_sharing(std::string reason) {
    (void)encode_share_control(in_.connection, control::HostClose{{in_.room.sid}});
    in_.connection.socket().close();
    return Ending{std::move(reason), false};
  }

  std::optional<Ending> handle_command(SharingCommand command) {
    if (std::holds_alternative<sharing_command::StopSharing>(command)) return stop_sharing("sharing stopped");
    if (auto* update = std::get_if<sharing_command::MetadataUpdate>(&command)) {
      auto outcome = send_session_metadata(std::move(update->metadata), in_.connection, table_, in_.room);
      if (!outcome) metadata_pending_ = true;
      return sent(outcome);
    }
    if (revoke_pending_) return std::nullopt;
    revoke_pending_ = true;
    return sent(encode_share_control(in_.connection, control::HostRotateInvite{{in_.room.sid}}));
  }

  std::optional<Ending> handle_broker_message(BrokerMessage message) {
    switch (message.kind) {
      case BrokerMessage::Kind::Closed:
        return Ending{"Live Share broker closed the connection", true};
      case BrokerMessage::Kind::Failed:
        if (message.end_of_stream) return Ending{"Live Share broker disconnected", true};
        return Ending{fmt::format("Live Share broker read failed: {}", message.error), true};
      case BrokerMessage::Kind::Text:
        return handle_control(message.data);
      case BrokerMessage::Kind::Binary:
        return handle_frame(message.data);
    }
    return std::nullopt;
  }

  std::optional<Ending> handle_control(const std::vector<std::uint8_t>& text) {
    auto parsed = relay::parse_control_message(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (!parsed) return Ending{"Live Share broker sent invalid control data", true};
    return std::visit([&](auto& message) { return on_control(message); }, *parsed);
  }

  // Messages about a room name it: one naming another room is the broker's mistake.
  std::optional<Ending> foreign() const { return Ending{std::string(kForeignControlData), true}; }

  std::optional<Ending> on_control(const control::PresenceChanged& presence) {
    if (presence.sid != in_.room.sid) return foreign();
    share_state::set_viewer_counts(in_.sharing, presence.clients.size(),
                                   relay::active_client_count(presence));
    return std::nullopt;
  }

  std::optional<Ending> on_control(const control::ViewerJoined& joined) {
    if (joined.sid != in_.room.sid) return foreign();
    auto metadata = in_.metadata->with([](const relay::payload::SessionMetadata& m) { return m; });
    if (!metadata) return Ending{"sharing metadata state is unavailable", true};
    if (auto outcome = send_session_metadata(std::move(*metadata), in_.connection, table_, in_.room);
        !outcome)
      return Ending{outcome.error(), true};
    // Encoding a large screen takes a while: it runs beside this loop. A failed export is
    // recorded on the relay and acted on by the next relay check.
    snapshots_.submit([terminal = in_.terminal, generation = in_.room.generation, client = joined.client_id] {
      (void)export_host_snapshot(*terminal, generation, client);
    });
    return std::nullopt;
  }

  std::optional<Ending> on_control(const control::ViewerLeft& left) {
    if (left.sid != in_.room.sid) return foreign();
    received_.forget_joiner(left.client_id);
    transfers_.forget_joiner(left.client_id);
    return std::nullopt;
  }

  std::optional<Ending> on_control(const control::AttachmentAborted& aborted) {
    if (aborted.sid != in_.room.sid) return foreign();
    transfers_.on_abort(aborted);
    return std::nullopt;
  }

  std::optional<Ending> on_control(const control::HostRotateInviteOk& rotated) {
    if (rotated.sid != in_.room.sid) return foreign();
    revoke_pending_ = false;
    auto invite = relay::new_invite(in_.room.broker, in_.room.sid, rotated.token, in_.room.room_key,
                                    in_.room.label, in_.room.allow_insecure_loopback);
    if (!invite)
      return Ending{fmt::format("could not build Live Share invite: {}", invite.error().text()), true};
    share_state::set_sharing_invite(in_.sharing, std::move(*invite));
    return std::nullopt;
  }

  std::optional<Ending> on_control(const control::Ping&) {
    return sent(encode_share_control(in_.connection, control::Pong{}));
  }
  std::optional<Ending> on_control(const control::Closed& closed) {
    if (closed.sid != in_.room.sid) return foreign();
    return Ending{close_reason_text(closed.reason), closed.reason != relay::CloseReason::HostStopped};
  }
  std::optional<Ending> on_control(const control::Error& error) {
    if (is_attachment_refusal(error.code)) {
      transfers_.on_broker_refusal(error.code);
      return std::nullopt;
    }
    // The broker's answers to a snapshot for a joiner that left, or no longer waits for one,
    // while it keeps this connection: ending it would drop every other viewer too.
    if (error.code == relay::ControlErrorCode::UnknownRoom ||
        error.code == relay::ControlErrorCode::SnapshotInvalid) {
      log::info("velbrin", "Live Share broker refused a snapshot: {}", control_error_text(error.code));
      return std::nullopt;
    }
    return Ending{control_error_text(error.code), true};
  }
  std::optional<Ending> on_control(const control::Pong&) { return std::nullopt; }
  // Every other type is one a host never receives.
  template <class Other>
  std::optional<Ending> on_control(const Other&) {
    return foreign();
  }

  std::optional<Ending> handle_frame(const std::vector<std::uint8_t>& bytes) {
    auto envelope = relay::decode_sealed_frame(bytes);
    if (!envelope) return Ending{"Live Share broker sent an invalid encrypted frame", true};
    const auto* joiner = std::get_if<relay::JoinerRole>(&envelope->route.sender);
    if (!joiner) return Ending{"Live Share broker sent host-originated data back to the host", true};
    const auto client = joiner->client_id;
    auto payload =
        relay::open_sealed_envelope(in_.room.room_key, in_.room.sid, relay::HostRole{}, received_, *envelope);
    if (!payload) return Ending{std::string(kFrameAuthenticationFailed), true};
    using Kind = relay::SealedPayloadKind;
    const auto kind = relay::payload_kind(*payload);
    if (kind == Kind::SnapshotAck) return std::nullopt;
    if (const auto* input = std::get_if<relay::payload::TerminalInput>(&*payload)) return write_input(*input);
    if (kind >= Kind::AttachmentOffer && kind <= Kind::FileFetchRequest) {
      if (auto ended = transfers_.on_payload(client, std::move(*payload), send_)) return Ending{*ended, true};
      return std::nullopt;
    }
    return Ending{"Live Share joiner sent a host-only encrypted payload", true};
  }

  std::optional<Ending> write_input(const relay::payload::TerminalInput& input) {
    if (!in_.writer) return Ending{"host PTY writer is unavailable", true};
    if (auto written = in_.writer->write(
            std::string_view(reinterpret_cast<const char*>(input.data.data()), input.data.size()));
        !written)
      return Ending{fmt::format("host PTY input failed: {}", written.error().message), true};
    if (in_.bell) in_.bell->store(false);
    return std::nullopt;
  }

  void finish(const std::string& reason) {
    session::detach_host_relay(*in_.terminal, in_.room.generation);
    in_.sharing->record.apply([&](share_state::SharingState& s) {
      s.status = share_state::sharing_status::Ended{reason};
      s.connected_viewers = 0;
      s.active_viewers = 0;
    });
    in_.sharing->request_redraw();
  }

  HostSessionInputs in_;
  HostSealContext seal_;
  HostTransfers transfers_;
  SendTransferPayload send_;
  RouteSequenceTable table_;
  relay::RouteSequenceMap received_;
  bool revoke_pending_ = false;
  bool metadata_pending_ = false;
  job_threads::BlockingPool snapshots_{1};  // last: joined first
};

}  // namespace

expected<void, std::string> send_session_metadata(relay::payload::SessionMetadata metadata,
                                                  BrokerConnection& connection, RouteSequenceTable& table,
                                                  const HostRoomContext& room) {
  metadata.label = room.label.value_or("Velbrin session");
  metadata.caption = room.kind_name;
  return seal_host_payload(connection, table, HostSealContext{room.sid, room.room_key},
                           relay::route::SessionMetadata{}, relay::SealedPayload(std::move(metadata)));
}

void run_share_host(HostSessionInputs inputs) { HostSession(std::move(inputs)).run(); }

}  // namespace velbrin::share_engine
