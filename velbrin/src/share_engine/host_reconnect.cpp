#include "share_engine/host_reconnect.h"

#include <deque>
#include <limits>
#include <thread>

#include <fmt/format.h>

#include "share_engine/host_framing.h"
#include "share_engine/texts.h"

namespace velbrin::share_engine {
namespace {

namespace control = relay::control;
using Clock = std::chrono::steady_clock;

// How one attempt ended short of success.
struct AttemptFailure {
  std::string text;
  bool final = false;
};

bool final_resume_error(relay::ControlErrorCode code) {
  using relay::ControlErrorCode;
  return code == ControlErrorCode::ProtocolMismatch || code == ControlErrorCode::InvalidSequence ||
         code == ControlErrorCode::AuthenticationFailed || code == ControlErrorCode::UnknownRoom ||
         code == ControlErrorCode::RoomClosed;
}

std::uint64_t sequence_of(const session::HostRelayMessage& event) {
  if (const auto* output = std::get_if<session::TerminalOutputMessage>(&event)) return output->sequence;
  if (const auto* resize = std::get_if<session::TerminalResizeMessage>(&event)) return resize->sequence;
  return 0;
}

class HostReconnect {
 public:
  HostReconnect(HostSessionInputs& inputs, HostReconnectState state) : in_(inputs), state_(state) {}

  expected<BrokerConnection, std::string> run(const std::string& reason) {
    std::string last_error = reason;
    std::chrono::seconds pause{0};
    std::uint32_t attempt = 0;
    for (;;) {
      if (attempt < std::numeric_limits<std::uint32_t>::max()) ++attempt;
      announce(attempt, last_error);
      if (auto stopped = wait_serving(Clock::now() + pause)) return fail(*stopped);
      auto outcome = attempt_resume();
      if (outcome) return std::move(*outcome);
      if (outcome.error().final) return fail(outcome.error().text);
      last_error = outcome.error().text;
      pause = next_reconnect_pause(pause);
    }
  }

 private:
  void announce(std::uint32_t attempt, const std::string& message) {
    in_.sharing->record.apply([&](share_state::SharingState& s) {
      s.status = share_state::sharing_status::Reconnecting{attempt, message};
      s.connected_viewers = 0;
      s.active_viewers = 0;
      s.attachment.reset();
      s.file_fetch.reset();
    });
    in_.sharing->request_redraw();
  }

  // Serves the command and relay queues until the deadline; the text when sharing must end.
  std::optional<std::string> wait_serving(Clock::time_point deadline) {
    do {
      if (auto stopped = serve_commands()) return stopped;
      if (auto event = in_.relay_receiver.receive_for(std::chrono::milliseconds(10)))
        hold_back(std::move(*event));
      if (overflowed_) return std::nullopt;
    } while (Clock::now() < deadline);
    return std::nullopt;
  }

  std::optional<std::string> serve_commands() {
    while (auto command = in_.commands->receive_until(Clock::now())) {
      if (std::holds_alternative<sharing_command::StopSharing>(*command))
        return std::string("sharing stopped");
      if (std::holds_alternative<sharing_command::RevokeInvite>(*command)) state_.revoke_pending = true;
      if (std::holds_alternative<sharing_command::MetadataUpdate>(*command)) state_.metadata_pending = true;
    }
    if (in_.commands->closed()) return std::string("sharing controller closed");
    return std::nullopt;
  }

  // Before the handshake nothing is kept: the captured sequence covers it. Snapshots are never
  // replayed; their bytes are wiped as the event is released.
  void hold_back(session::HostRelayMessage event) {
    if (std::holds_alternative<session::TerminalSnapshotMessage>(event)) {
      relay::wipe_vector(std::get<session::TerminalSnapshotMessage>(event).compressed);
      return;
    }
    if (!captured_ || sequence_of(event) <= *captured_) return;
    if (held_.size() >= kMaxHeldBackEvents) {
      overflowed_ = true;
      return;
    }
    held_.push_back(std::move(event));
  }

  expected<BrokerConnection, AttemptFailure> attempt_resume() {
    captured_.reset();
    held_.clear();
    overflowed_ = false;
    auto connection = connect_broker_socket(in_.room.broker.text, kBrokerConnectTimeout, in_.wakeup);
    if (!connection) {
      if (connection.error().timed_out) return fail(AttemptFailure{"Live Share broker connection timed out"});
      return fail(
          AttemptFailure{fmt::format("Live Share broker is unreachable: {}", connection.error().message)});
    }
    {
      std::lock_guard relay_lock(in_.terminal->relay_lock);
      const auto& relay = in_.terminal->relay;
      if (relay.generation != in_.room.generation || !relay.active)
        return fail(AttemptFailure{"sharing ended before terminal sequence capture", true});
      captured_ = relay.sequence;
    }
    if (auto handshake = handshake_resume(*connection); !handshake) return fail(handshake.error());
    {
      std::lock_guard relay_lock(in_.terminal->relay_lock);
      auto& relay = in_.terminal->relay;
      if (relay.generation != in_.room.generation || !relay.active)
        return fail(AttemptFailure{"sharing ended before host relay reattach", true});
      relay.sender = in_.relay_sender;
      relay.stop.reset();
    }
    const HostSealContext seal{in_.room.sid, in_.room.room_key};
    while (!held_.empty()) {
      auto event = std::move(held_.front());
      held_.pop_front();
      if (auto sent = send_host_relay_event(std::move(event), *connection, seal, state_.table); !sent)
        return fail(AttemptFailure{sent.error()});
    }
    if (state_.revoke_pending) {
      if (auto sent = encode_share_control(*connection, control::HostRotateInvite{{in_.room.sid}}); !sent)
        return fail(AttemptFailure{sent.error()});
    }
    if (state_.metadata_pending) {
      auto metadata = in_.metadata->with([](const relay::payload::SessionMetadata& m) { return m; });
      if (!metadata) return fail(AttemptFailure{"sharing metadata state is unavailable", true});
      if (auto sent = send_session_metadata(std::move(*metadata), *connection, state_.table, in_.room); !sent)
        return fail(AttemptFailure{sent.error()});
      state_.metadata_pending = false;
    }
    return std::move(*connection);
  }

  expected<void, AttemptFailure> handshake_resume(BrokerConnection& connection) {
    control::HostResume resume;
    resume.sid = in_.room.sid;
    resume.resume_token = in_.room.resume_token;
    resume.last_terminal_seq = *captured_;
    if (auto sent = encode_share_control(connection, resume); !sent)
      return fail(AttemptFailure{sent.error()});
    const auto deadline = Clock::now() + kHandshakeTimeout;
    for (;;) {
      if (auto stopped = serve_commands()) return fail(AttemptFailure{*stopped, true});
      if (auto event = in_.relay_receiver.receive_for(std::chrono::milliseconds(0)))
        hold_back(std::move(*event));
      if (overflowed_)
        return fail(AttemptFailure{"Live Share output stayed busy while the host was reconnecting"});
      auto message = connection.wait_message(std::min(deadline, Clock::now() + std::chrono::milliseconds(5)));
      if (!message) {
        if (Clock::now() >= deadline) return fail(AttemptFailure{"Live Share host reconnect timed out"});
        continue;
      }
      if (message->kind == BrokerMessage::Kind::Closed)
        return fail(AttemptFailure{"Live Share broker closed during host reconnect"});
      if (message->kind == BrokerMessage::Kind::Failed)
        return fail(AttemptFailure{
            fmt::format("Live Share broker read failed while reconnecting: {}", message->error)});
      if (message->kind != BrokerMessage::Kind::Text) continue;
      auto parsed = relay::parse_control_message(
          std::string_view(reinterpret_cast<const char*>(message->data.data()), message->data.size()));
      if (!parsed) return fail(AttemptFailure{"Live Share broker sent invalid reconnect data", true});
      if (auto* ok = std::get_if<control::HostResumeOk>(&*parsed)) {
        if (ok->sid != in_.room.sid)
          return fail(AttemptFailure{"Live Share broker sent an unexpected reconnect response", true});
        if (ok->attachment_credit_chunks != in_.room.attachment_window)
          return fail(AttemptFailure{"Live Share broker changed the attachment window while resuming", true});
        return {};
      }
      if (auto* error = std::get_if<control::Error>(&*parsed))
        return fail(AttemptFailure{control_error_text(error->code), final_resume_error(error->code)});
      if (std::holds_alternative<control::Ping>(*parsed)) {
        if (auto pong = encode_share_control(connection, control::Pong{}); !pong)
          return fail(AttemptFailure{pong.error()});
        continue;
      }
      return fail(AttemptFailure{"Live Share broker sent an unexpected reconnect response", true});
    }
  }

  HostSessionInputs& in_;
  HostReconnectState state_;
  std::optional<std::uint64_t> captured_;
  std::deque<session::HostRelayMessage> held_;
  bool overflowed_ = false;
};

}  // namespace

std::chrono::seconds next_reconnect_pause(std::chrono::seconds pause) {
  if (pause.count() == 0) return std::chrono::seconds(1);
  return std::min(pause * 2, std::chrono::seconds(15));
}

expected<BrokerConnection, std::string> resume_share_host(const std::string& reason,
                                                          HostSessionInputs& inputs,
                                                          HostReconnectState state) {
  return HostReconnect(inputs, state).run(reason);
}

}  // namespace velbrin::share_engine
