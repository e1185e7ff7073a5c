/*
 * Runs the viewer's side of a shared session: it connects, joins, rebuilds the host's terminal
 * from a snapshot, acknowledges it and then applies the live stream. enter_room does the entering
 * for the first join and for each reconnect, and yields a JoinedRoom with the connection, keys,
 * route tables and stream position. JoinerSession then works on that room from one thread, taking
 * commands, broker messages and typed input in turn. Its handlers return nothing to carry on or a
 * text that breaks the connection, after which run() either ends the session or enters the room
 * again into the same terminal.
 */
#include "share_engine/joiner_session.h"

#include <fmt/format.h>

#include <deque>
#include <limits>

#include "relay/sealed_frame.h"
#include "relay/snapshot_codec.h"
#include "share_engine/host_reconnect.h"
#include "share_engine/join_answer.h"
#include "share_engine/joiner_transfers.h"
#include "share_engine/texts.h"
#include "vt/parser_snapshot.h"
#include "vt/screen_snapshot.h"

namespace velbrin::share_engine {
namespace {

namespace control = relay::control;
namespace payload = relay::payload;
using Clock = std::chrono::steady_clock;

// The view borrows the message's bytes, so it must not outlive the message.
std::string_view text_of(const std::vector<std::uint8_t>& data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Serves both the bootstrap and later updates, so the two fill the same fields. The summary's
// location is what ends up in host.
share_state::JoinedSessionMetadata metadata_from_payload(const payload::SessionMetadata& metadata) {
  const relay::SessionSummary& summary = *metadata.summary;
  return share_state::JoinedSessionMetadata{.label = metadata.label,
                                            .caption = metadata.caption,
                                            .host = summary.location,
                                            .folder = summary.folder,
                                            .location_kind = summary.location_kind,
                                            .git = summary.git,
                                            .tokens = summary.tokens,
                                            .quota = summary.quota,
                                            .detail = summary.detail,
                                            .agent_session_id = summary.agent_session_id};
}

// The terminal in the snapshot's state: a new one, or `existing` refreshed in place.
expected<std::shared_ptr<session::Terminal>, std::string> import_snapshot(
    relay::TerminalSnapshot snapshot, std::shared_ptr<session::Terminal> existing) {
  // Imported before anything is locked or replaced, so a screen that does not validate leaves an
  // existing terminal as it was.
  auto screen = vt::import_screen_snapshot(snapshot.cols, snapshot.rows, std::move(snapshot.screen));
  if (!screen)
    return fail(fmt::format("Live Share terminal snapshot import failed: {}",
                            relay::snapshot_validation_error_text(screen.error())));
  auto terminal = existing;
  if (terminal) {
    // The screen is swapped inside the existing locked holder, so whoever already holds this
    // terminal sees the new content without being told of a new object. The lock ends with this
    // block, before the parser is restored against the same screen.
    std::lock_guard screen_lock(terminal->screen()->mutex);
    terminal->screen()->screen = std::move(*screen);
  } else {
    terminal = session::new_terminal(std::make_shared<vt::LockedScreen>(std::move(*screen)));
  }
  // Comes after the screen is in place, since the parser state is restored against the terminal's
  // own screen.
  auto parser = vt::restore_parser_state(terminal->screen(), std::move(snapshot.parser));
  if (!parser)
    return fail(fmt::format("Live Share terminal snapshot import failed: {}",
                            relay::snapshot_validation_error_text(parser.error())));
  std::lock_guard parser_lock(terminal->output.parser_mutex);
  terminal->output.parser = std::move(*parser);
  return terminal;
}

// What the header announced, kept while chunks come in. The id ties chunks and completion to this
// header, terminal_seq is compared with the decoded snapshot, and the descriptor is needed again
// for decoding.
struct PendingSnapshot {
  relay::ShareId id;
  std::uint64_t terminal_seq = 0;
  relay::SnapshotDescriptor descriptor;
  relay::SnapshotAssembly assembly;
};

}  // namespace

// Expects a header, its chunks and a completion in that order, with the session metadata somewhere
// before the completion. The first complete snapshot ends the function; the terminal is touched
// only at that point, so a failed transfer leaves `existing` alone.
expected<JoinerBootstrap, std::string> bootstrap_joiner_terminal(
    BrokerConnection& connection, const JoinerSealContext& joiner,
    std::shared_ptr<session::Terminal> existing, std::chrono::steady_clock::duration time_limit,
    const KeepWaiting& keep_waiting) {
  JoinerBootstrap result;
  bool metadata_received = false;
  std::optional<PendingSnapshot> pending;
  const relay::SenderRole self = relay::JoinerRole{joiner.client_id};
  const auto deadline = Clock::now() + time_limit;
  // Two limits run side by side: `deadline` is fixed for the whole bootstrap, while this one is
  // pushed back by progress. A slow host may use the full time, a silent one is given up earlier.
  auto stalled_at = Clock::now() + kBootstrapStallLimit;
  for (;;) {
    auto message = connection.wait_message(std::min(deadline, stalled_at), keep_waiting);
    if (!message) return fail(std::string("Live Share terminal bootstrap timed out"));
    if (message->kind == BrokerMessage::Kind::Failed && !message->end_of_stream)
      return fail(fmt::format("Live Share broker read failed: {}", message->error));
    if (message->kind == BrokerMessage::Kind::Closed || message->kind == BrokerMessage::Kind::Failed)
      return fail(std::string("Live Share broker closed during terminal bootstrap"));
    if (message->kind == BrokerMessage::Kind::Text) {
      auto parsed = relay::parse_control_message(text_of(message->data));
      if (!parsed) return fail(std::string("Live Share broker sent invalid control data"));
      // A close that names another room does not return here; it falls through to the unexpected
      // control data error below.
      if (auto* closed = std::get_if<control::Closed>(&*parsed); closed && closed->sid == joiner.sid)
        return fail(close_reason_text(closed->reason));
      if (auto* error = std::get_if<control::Error>(&*parsed)) return fail(control_error_text(error->code));
      if (std::holds_alternative<control::Ping>(*parsed)) {
        if (auto pong = encode_share_control(connection, control::Pong{}); !pong) return fail(pong.error());
        continue;
      }
      if (std::holds_alternative<control::PresenceChanged>(*parsed) ||
          std::holds_alternative<control::Pong>(*parsed))
        continue;
      return fail(std::string("Live Share broker sent unexpected bootstrap control data"));
    }
    // Failed, closed and text messages are dealt with above, so whatever is left is read as a
    // sealed frame.
    auto envelope = relay::decode_sealed_frame(message->data);
    if (!envelope) return fail(std::string("Live Share broker sent an invalid encrypted frame"));
    // The table of received routes is part of the result, because the session goes on opening
    // frames of this connection with it. A fresh table after the bootstrap would lose what these
    // frames recorded.
    auto opened =
        relay::open_sealed_envelope(joiner.room_key, joiner.sid, self, result.received_routes, *envelope);
    if (!opened) return fail(std::string(kFrameAuthenticationFailed));
    // Only a frame that opened counts as progress. Pings and presence changes leave the stall
    // limit where it was.
    stalled_at = Clock::now() + kBootstrapStallLimit;
    if (auto* metadata = std::get_if<payload::SessionMetadata>(&*opened)) {
      result.metadata = metadata_from_payload(*metadata);
      metadata_received = true;
    } else if (auto* header = std::get_if<payload::SnapshotHeader>(&*opened)) {
      // One snapshot at a time: a second header before the first completes is an error and does
      // not replace it.
      if (pending) return fail(std::string("Live Share host sent overlapping terminal snapshots"));
      auto assembly = relay::begin_snapshot_assembly(header->descriptor);
      if (!assembly)
        return fail(fmt::format("Live Share terminal snapshot is invalid: {}", assembly.error().text()));
      pending = PendingSnapshot{header->snapshot_id, header->terminal_seq, header->descriptor,
                                std::move(*assembly)};
    } else if (auto* chunk = std::get_if<payload::SnapshotChunk>(&*opened)) {
      if (!pending) return fail(std::string("Live Share snapshot chunk arrived before its header"));
      if (chunk->snapshot_id != pending->id)
        return fail(std::string("Live Share snapshot chunk belongs to another snapshot"));
      if (auto accepted = relay::accept_snapshot_chunk(pending->assembly, chunk->chunk_index, chunk->data);
          !accepted)
        return fail(
            fmt::format("Live Share terminal snapshot chunk is invalid: {}", accepted.error().text()));
    } else if (auto* complete = std::get_if<payload::SnapshotComplete>(&*opened)) {
      if (!pending) return fail(std::string("Live Share snapshot finished before it began"));
      PendingSnapshot finished = std::move(*pending);
      pending.reset();
      // The completion must name the same snapshot and the chunk count worked out from the
      // descriptor. If the assembly expects 12 chunks, a completion that says 11 is refused before
      // the buffer is taken.
      if (complete->snapshot_id != finished.id || complete->chunk_count != finished.assembly.chunk_count)
        return fail(std::string("Live Share terminal snapshot boundary is invalid"));
      auto compressed = relay::take_snapshot_buffer(finished.assembly);
      if (!compressed)
        return fail(fmt::format("Live Share terminal snapshot is incomplete: {}", compressed.error().text()));
      // Decoding is held to the header's descriptor and to the largest grid a viewer accepts, the
      // same cell limit that live resizes meet later.
      auto snapshot = relay::decode_terminal_snapshot(*compressed, finished.descriptor, kMaxJoinedGridCells);
      // Wiped before the result is looked at, so the compressed bytes are cleared on failure as
      // well.
      relay::wipe_vector(*compressed);
      if (!snapshot)
        return fail(
            fmt::format("Live Share terminal snapshot verification failed: {}", snapshot.error().text()));
      // This number becomes the starting point of the live stream, so header and content must
      // agree on it. With a snapshot at 40, the first output or resize has to carry 41.
      if (snapshot->terminal_seq != finished.terminal_seq)
        return fail(std::string("Live Share terminal snapshot sequence does not match"));
      auto terminal = import_snapshot(std::move(*snapshot), std::move(existing));
      if (!terminal) return fail(terminal.error());
      // The host describes its session before it finishes the snapshot.
      if (!metadata_received) return fail(std::string("Live Share session metadata was not received"));
      result.terminal = std::move(*terminal);
      result.snapshot_id = finished.id;
      result.terminal_sequence = finished.terminal_seq;
      return result;
    } else if (std::holds_alternative<payload::TerminalOutput>(*opened) ||
               std::holds_alternative<payload::TerminalResize>(*opened)) {
      // The acknowledgement goes out only after this function returns, so terminal data at this
      // point would belong to no agreed starting state.
      return fail(std::string("Live Share terminal data arrived before snapshot acknowledgement"));
    } else if (!std::holds_alternative<payload::TransferCredit>(*opened) &&
               !std::holds_alternative<payload::TransferResult>(*opened)) {
      return fail(std::string("Live Share host sent a joiner-only encrypted payload"));
    }
  }
}

namespace {

// One failed attempt to enter the room; final ones are not retried.
struct JoinFailure {
  // `final` stays false for connection, bootstrap and sending failures; only the broker's answer
  // to the join can set it.
  std::string text;
  bool final = false;
};

// Connect, join, bootstrap (into `existing` when given) and acknowledge the snapshot; every wait
// asks `keep_waiting` between its slices, and a no ends the attempt at the step it reached.
expected<JoinedRoom, JoinFailure> enter_room(const relay::Invite& invite, SharedWakeup wakeup,
                                             std::shared_ptr<session::Terminal> existing,
                                             const JoinAnswerTexts& texts, const KeepWaiting& keep_waiting) {
  auto connection =
      connect_broker_socket(invite.broker.text, kBrokerConnectTimeout, std::move(wakeup), keep_waiting);
  if (!connection) {
    if (connection.error().timed_out) return fail(JoinFailure{"Live Share broker connection timed out"});
    return fail(JoinFailure{fmt::format("Live Share broker is unreachable: {}", connection.error().message)});
  }
  // The join goes out first on the new connection, as the broker's answer supplies the client id
  // that the seal below needs.
  control::Join join;
  join.sid = invite.sid;
  join.token = invite.token;
  if (auto sent = encode_share_control(*connection, join); !sent) return fail(JoinFailure{sent.error()});
  auto joined = await_join_ok(*connection, invite.sid, texts, keep_waiting);
  if (!joined) return fail(JoinFailure{joined.error().text, joined.error().final});
  JoinerSealContext seal{invite.sid, joined->client_id, invite.room_key};
  auto bootstrap =
      bootstrap_joiner_terminal(*connection, seal, std::move(existing), kBootstrapTimeLimit, keep_waiting);
  if (!bootstrap) return fail(JoinFailure{bootstrap.error()});
  // Asked once more before the acknowledgement, so an attempt given up during the last step does
  // not tell the host that a viewer is ready.
  if (keep_waiting && !keep_waiting()) return fail(JoinFailure{"Live Share viewer reconnect was given up"});
  // Each connection starts with its own table of sent routes, and the acknowledgement is the first
  // payload recorded in it. It moves on into the JoinedRoom, so later sends continue from there.
  RouteSequenceTable sent_routes;
  const relay::route::SnapshotAck ack{bootstrap->snapshot_id, bootstrap->terminal_sequence};
  // The snapshot id and sequence go out twice, as route metadata and inside the sealed payload;
  // both are filled from `ack` so that they cannot differ.
  if (auto acked =
          seal_joiner_payload(*connection, sent_routes, seal, ack,
                              relay::SealedPayload(payload::SnapshotAck{ack.snapshot_id, ack.terminal_seq}));
      !acked)
    return fail(JoinFailure{acked.error()});
  return JoinedRoom{std::move(*connection), seal, std::move(*bootstrap), std::move(sent_routes),
                    joined->attachment_credit_chunks};
}

}  // namespace

// The first join has no terminal to refresh and no way to be called off, and it is not repeated
// here, so the failure's `final` flag is dropped.
expected<JoinedRoom, std::string> join_share_room(const relay::Invite& invite, SharedWakeup wakeup) {
  auto room = enter_room(invite, std::move(wakeup), nullptr, kJoinAnswerTexts, {});
  if (!room) return fail(room.error().text);
  return std::move(*room);
}

namespace {

// Owns the room for the length of the session. A handler's text means that this connection is
// over; whether the session is over too depends on user_ended_ and on whether the relay state is
// already marked disconnected.
class JoinerSession {
 public:
  // The other members read in_ while they are built, so it has to stay the first one declared.
  // send_ captures `this` and looks up the room at each call, so it uses the new connection after
  // a reconnect; for the same reason the object must not be moved.
  explicit JoinerSession(JoinerSessionInputs inputs)
      : in_(std::move(inputs)),
        last_applied_(in_.room.bootstrap.terminal_sequence),
        transfers_({in_.handle.relay, in_.download_folder, in_.invite.sid, in_.wakeup}),
        send_([this](const relay::RouteMetadata& route, relay::SealedPayload payload) {
          return seal_joiner_payload(in_.room.connection, in_.room.sent_routes, in_.room.seal, route,
                                     payload);
        }) {
    transfers_.set_connection(in_.room.seal.client_id, in_.room.attachment_window);
  }

  // Each pass does one piece of work, and the order of the branches is the priority: a command
  // goes before broker messages, and those before typed input. The ping and the sleep are reached
  // only when nothing ahead of them had work.
  void run() {
    auto ping_due = Clock::now() + kKeepAliveInterval;
    for (;;) {
      std::optional<std::string> ended;
      // A closed queue without a command enters this branch too, and handle_command takes the
      // empty command as a disconnect.
      if (auto command = in_.handle.commands->receive_until(Clock::now());
          command || in_.handle.commands->closed()) {
        ended = handle_command(std::move(command));
      } else if (auto message = in_.room.connection.next_message()) {
        ended = handle_message(std::move(*message));
      } else if (auto input = in_.input->receive_until(Clock::now())) {
        ended = send_input(std::move(*input));
      } else if (auto staged = transfers_.deliver_staging_results(send_)) {
        ended = std::move(staged);
      } else if (Clock::now() >= ping_due) {
        // Counted from now and not from the missed due time, so a ping sent late is not followed
        // by a burst to catch up.
        ping_due = Clock::now() + kKeepAliveInterval;
        ended = failure_of(encode_share_control(in_.room.connection, control::Ping{}));
      } else {
        // The 50 ms cap makes the loop look at its sources again even if no one notifies the
        // wakeup.
        in_.wakeup->wait_until(std::min(ping_due, Clock::now() + std::chrono::milliseconds(50)));
      }
      if (ended) {
        // Done on both paths below: unlike uploads, a fetch is not carried over to the next
        // connection, so it is answered before a reconnect starts.
        transfers_.fail_pending_fetch(*ended);
        // Handlers that want no reconnect mark the relay disconnected before they return their
        // text, and this is where that mark takes effect.
        if (user_ended_ || disconnected()) return end(*ended);
        if (auto final = reconnect(*ended)) return end(*final);
        ping_due = Clock::now() + kKeepAliveInterval;
      }
    }
  }

 private:
  static constexpr std::chrono::seconds kKeepAliveInterval{20};

  bool disconnected() const {
    return std::holds_alternative<share_state::relay_status::Disconnected>(
        share_state::relay_state_snapshot(in_.handle.relay).status);
  }

  // The last step of the session on every path. Uploads are given up and reported first, then the
  // state is marked, and closing the input queue comes last.
  void end(const std::string& reason) {
    transfers_.drop_uploads();
    // Filled only when a reconnect was given up with attachments still waiting. The relay state
    // shows one attachment at a time, so the first of them stands for the rest.
    if (!carry_over_.empty()) {
      const auto& first = carry_over_.front().upload;
      share_state::set_relay_attachment_progress(
          in_.handle.relay,
          share_state::AttachmentProgress{
              first.name,
              share_state::StageFailed{"relay disconnected; queued upload was not sent (" + reason + ")"}, 0,
              first.data.size()});
      carry_over_.clear();
    }
    share_state::mark_relay_disconnected(in_.handle.relay, reason);
    in_.input->close();
  }

  // Enters the room again as a new joiner and refreshes the same terminal; the final text when
  // the session must end instead.
  std::optional<std::string> reconnect(const std::string& reason) {
    std::string last_message = reason;
    // Zero lets the first attempt start without a pause; later pauses are each worked out from the
    // one before.
    std::chrono::seconds pause{0};
    std::uint32_t attempt = 0;
    // Uploads cut off by the break are put into carry_over_ before any command is served, so
    // attachments queued during the reconnect find them already there.
    transfers_.interrupt_uploads(carry_over_);
    for (;;) {
      // Stops at the largest value, so the displayed attempt number never wraps to 0.
      if (attempt < std::numeric_limits<std::uint32_t>::max()) ++attempt;
      // A status that is already disconnected is left alone. Progress, fetch and viewer count
      // belong to the lost connection and are cleared on each attempt.
      in_.handle.relay->record.apply([&](share_state::RelayState& s) {
        if (!std::holds_alternative<share_state::relay_status::Disconnected>(s.status))
          s.status = share_state::relay_status::Reconnecting{attempt, last_message};
        s.attachment.reset();
        s.file_fetch.reset();
        s.viewers.reset();
      });
      in_.handle.relay->request_redraw();
      const auto resume_at = Clock::now() + pause;
      // The body runs at least once, so commands are served even when the pause is zero. A longer
      // pause is cut into slices of at most 20 ms, which keeps a disconnect from waiting for its
      // end.
      do {
        if (auto given_up = serve_while_reconnecting()) return given_up;
        in_.wakeup->wait_until(std::min(resume_at, Clock::now() + std::chrono::milliseconds(20)));
      } while (Clock::now() < resume_at);
      std::optional<std::string> given_up;
      const KeepWaiting keep_waiting = [&] {
        // The first reason is kept: once given_up is set, later calls answer no without serving
        // again, so the text is not replaced by another one.
        if (!given_up) given_up = serve_while_reconnecting();
        return !given_up;
      };
      auto room = enter_room(in_.invite, in_.wakeup, in_.room.bootstrap.terminal, kReconnectAnswerTexts,
                             keep_waiting);
      // A disconnect can arrive after the last time keep_waiting was asked. Serving once more
      // catches it before the new room is adopted; the room is then dropped unused.
      if (!given_up) given_up = serve_while_reconnecting();
      if (given_up) return given_up;
      if (room) {
        // Replaces connection, client id, route tables and terminal position together.
        // last_applied_ has to follow at once: after a snapshot at 500 the host goes on with 501,
        // whatever number was reached before the break.
        in_.room = std::move(*room);
        last_applied_ = in_.room.bootstrap.terminal_sequence;
        share_state::store_relay_session_metadata(in_.handle.relay, in_.room.bootstrap.metadata,
                                                  in_.metadata_changed.get());
        share_state::set_relay_status(in_.handle.relay, share_state::relay_status::Connected{});
        transfers_.set_connection(in_.room.seal.client_id, in_.room.attachment_window);
        // The exchange empties carry_over_ before the uploads are started again. If that fails,
        // interrupt_uploads collects what is unfinished, so end() can still report it.
        if (auto failed = transfers_.resume_uploads(std::exchange(carry_over_, {}), send_)) {
          transfers_.interrupt_uploads(carry_over_);
          return failed;
        }
        return std::nullopt;
      }
      // For example a revoked token: the same invite would be refused again, so the loop stops
      // with the broker's text.
      if (room.error().final) return room.error().text;
      last_message = room.error().text;
      pause = next_reconnect_pause(pause);
    }
  }

  // Keeps the application's queues moving while there is no room. A returned text ends the
  // session; otherwise attachments gather in carry_over_ for the next connection.
  std::optional<std::string> serve_while_reconnecting() {
    while (auto command = in_.handle.commands->receive_until(Clock::now())) {
      if (auto outcome = relay_command_during_reconnect(std::move(command), carry_over_); !outcome)
        return outcome.error();
    }
    // Looked at after the queue is drained, so commands sent before it closed are still handled.
    if (in_.handle.commands->closed()) return std::string("relay controller closed");
    // Typed input waits for no one: it is dropped unsent.
    while (in_.input->receive_until(Clock::now())) {
    }
    if (in_.input->closed()) return std::string("relay input closed");
    // The fetch a staged file belonged to was answered when the connection broke, so what the
    // staging hands over now is discarded with its file.
    if (auto ended = transfers_.deliver_staging_results(send_)) return ended;
    return std::nullopt;
  }

  static std::optional<std::string> failure_of(const expected<void, std::string>& outcome) {
    if (outcome) return std::nullopt;
    return outcome.error();
  }

  std::optional<std::string> handle_command(std::optional<RelayCommand> command) {
    if (!command || std::holds_alternative<relay_command::Disconnect>(*command)) {
      // Set before the text is returned, so run() ends the session and does not take the closed
      // socket for a lost connection.
      user_ended_ = true;
      in_.room.connection.socket().close();
      return std::string("relay disconnected");
    }
    if (auto* fetch = std::get_if<relay_command::FetchFile>(&*command))
      return transfers_.fetch(std::move(*fetch), send_);
    // std::get throws for any other alternative, so a new kind of command needs its own branch
    // above this line.
    return transfers_.queue(std::move(std::get<relay_command::QueueAttachments>(*command).attachments),
                            send_);
  }

  std::optional<std::string> send_input(std::vector<std::uint8_t> bytes) {
    // Typed before the room turned out to take no input: dropped unsent.
    if (share_state::relay_view_only(in_.handle.relay)) return std::nullopt;
    // The size stands in the route metadata, outside the sealed payload, and has to equal the
    // number of bytes sealed below.
    const relay::route::TerminalInput route{static_cast<std::uint32_t>(bytes.size())};
    return failure_of(seal_joiner_payload(
        in_.room.connection, in_.room.sent_routes, in_.room.seal, route,
        relay::SealedPayload(payload::TerminalInput{relay::Bytes(bytes.begin(), bytes.end())})));
  }

  std::optional<std::string> handle_message(BrokerMessage message) {
    if (message.kind == BrokerMessage::Kind::Failed && !message.end_of_stream)
      return fmt::format("Live Share broker read failed: {}", message.error);
    if (message.kind == BrokerMessage::Kind::Closed || message.kind == BrokerMessage::Kind::Failed)
      return std::string("Live Share broker disconnected");
    if (message.kind == BrokerMessage::Kind::Text) {
      auto parsed = relay::parse_control_message(text_of(message.data));
      if (!parsed) return std::string("Live Share broker sent invalid control data");
      // The overload for the exact message type wins over the template, which takes the kinds that
      // have none of their own.
      return std::visit([&](auto& control) { return on_control(control); }, *parsed);
    }
    auto envelope = relay::decode_sealed_frame(message.data);
    if (!envelope) return std::string("Live Share broker sent an invalid encrypted frame");
    // Continues with the table that the bootstrap filled on this connection; a reconnect replaces
    // it together with the room.
    auto opened = relay::open_sealed_envelope(in_.room.seal.room_key, in_.room.seal.sid,
                                              relay::JoinerRole{in_.room.seal.client_id},
                                              in_.room.bootstrap.received_routes, *envelope);
    if (!opened) return std::string(kFrameAuthenticationFailed);
    return apply(std::move(*opened));
  }

  std::optional<std::string> on_control(const control::Closed& closed) {
    if (closed.sid != in_.room.seal.sid) return std::string(kForeignControlData);
    std::string text = close_reason_text(closed.reason);
    // Only a host that dropped out may come back; any other close ends the session here.
    if (closed.reason != relay::CloseReason::HostDisconnected)
      share_state::mark_relay_disconnected(in_.handle.relay, text);
    // The text breaks the connection in both cases; the mark above decides whether run() then
    // reconnects.
    return text;
  }
  std::optional<std::string> on_control(const control::PresenceChanged& presence) {
    // Presence for another room is only skipped, while a close for another room breaks the
    // connection.
    if (presence.sid != in_.room.seal.sid) return std::nullopt;
    share_state::set_relay_viewers(
        in_.handle.relay,
        share_state::RelayViewers{presence.clients.size(), relay::active_client_count(presence)});
    return std::nullopt;
  }
  std::optional<std::string> on_control(const control::AttachmentAborted& aborted) {
    if (aborted.sid != in_.room.seal.sid || aborted.client_id != in_.room.seal.client_id)
      return std::string(kForeignControlData);
    return transfers_.on_abort(aborted, send_);
  }
  std::optional<std::string> on_control(const control::Error& error) {
    // A refused attachment concerns the transfer alone, so it goes to the transfers and is not
    // treated as a failed connection by itself.
    if (is_attachment_refusal(error.code)) return transfers_.on_broker_refusal(error.code, send_);
    // The broker keeps a joiner whose input it refuses: the room only takes none.
    if (error.code == relay::ControlErrorCode::InputDisabled) {
      share_state::mark_relay_view_only(in_.handle.relay);
      return std::nullopt;
    }
    // The state is not marked disconnected here, so run() answers these errors with a reconnect,
    // where the broker's reply to the join can still be final.
    return control_error_text(error.code);
  }
  std::optional<std::string> on_control(const control::Ping&) {
    return failure_of(encode_share_control(in_.room.connection, control::Pong{}));
  }
  std::optional<std::string> on_control(const control::Pong&) { return std::nullopt; }
  // Everything else is meant for a host, or for a joiner still entering the room.
  template <class Other>
  std::optional<std::string> on_control(const Other&) {
    return std::string(kForeignControlData);
  }

  // Output and resizes share one counter without gaps or repeats. After 41 only 42 is accepted; 41
  // again or 43 breaks the connection, and the reconnect brings a new snapshot. The check for the
  // largest value keeps the +1 from wrapping and letting a 0 through.
  std::optional<std::string> check_stream(std::uint64_t sequence) {
    if (last_applied_ == std::numeric_limits<std::uint64_t>::max() || sequence != last_applied_ + 1)
      return fmt::format(
          "Live Share terminal stream is out of order: unexpected terminal sequence (expected {}, received "
          "{})",
          last_applied_ + 1, sequence);
    last_applied_ = sequence;
    return std::nullopt;
  }

  void redraw_terminal(session::RedrawClass redraw) const {
    if (in_.terminal_redraw && redraw != session::RedrawClass::none) in_.terminal_redraw(redraw);
  }

  // Applies one opened payload in the order it arrived. Metadata and transfer payloads do not
  // count in the terminal sequence; output and resizes are checked against it before they touch
  // the terminal.
  std::optional<std::string> apply(relay::SealedPayload opened) {
    auto& terminal = *in_.room.bootstrap.terminal;
    if (auto* metadata = std::get_if<payload::SessionMetadata>(&opened)) {
      share_state::store_relay_session_metadata(in_.handle.relay, metadata_from_payload(*metadata),
                                                in_.metadata_changed.get());
    } else if (auto* output = std::get_if<payload::TerminalOutput>(&opened)) {
      if (auto fault = check_stream(output->terminal_seq)) return fault;
      // Output is a content redraw, paced like a local session's: the session state is unchanged.
      feed_mirrored_output(terminal, output->data, in_.terminal_redraw);
    } else if (auto* resize = std::get_if<payload::TerminalResize>(&opened)) {
      if (auto fault = check_stream(resize->terminal_seq)) return fault;
      // A grid this large is refused, and the share ends here rather than coming back to it.
      if (std::uint64_t{resize->columns} * resize->rows > kMaxJoinedGridCells) {
        const std::string text = oversized_terminal_text(resize->columns, resize->rows);
        // Without this mark run() would reconnect, and the same grid could meet the viewer again.
        share_state::mark_relay_disconnected(in_.handle.relay, text);
        return text;
      }
      // A redraw is asked for only when the resize reports a change.
      if (session::resize_terminal_with_reflow(terminal, resize->columns, resize->rows))
        redraw_terminal(session::RedrawClass::paced_content);
    } else if (std::holds_alternative<payload::SnapshotHeader>(opened) ||
               std::holds_alternative<payload::SnapshotChunk>(opened) ||
               std::holds_alternative<payload::SnapshotComplete>(opened)) {
      // Snapshots belong to the bootstrap. One in the running stream breaks this connection, and
      // the viewer takes a new one by entering the room again.
      return std::string("Live Share host restarted terminal bootstrap unexpectedly");
    } else if (auto* credit = std::get_if<payload::TransferCredit>(&opened)) {
      return transfers_.on_credit(*credit, send_);
    } else if (auto* result = std::get_if<payload::TransferResult>(&opened)) {
      return transfers_.on_result(*result, send_);
    } else if (auto* offer = std::get_if<payload::FileFetchOffer>(&opened)) {
      return transfers_.on_offer(*offer, send_);
    } else if (auto* chunk = std::get_if<payload::TransferChunk>(&opened)) {
      return transfers_.on_chunk(*chunk, send_);
    } else if (auto* finish = std::get_if<payload::TransferFinish>(&opened)) {
      return transfers_.on_finish(*finish, send_);
    } else {
      return std::string("Live Share host sent a joiner-only encrypted payload");
    }
    return std::nullopt;
  }

  JoinerSessionInputs in_;
  std::uint64_t last_applied_ = 0;
  // Set by a disconnect command or a closed command queue, and never cleared; it rules out a
  // reconnect.
  bool user_ended_ = false;
  std::deque<QueuedAttachment> carry_over_;  // attachments waiting for the room to come back
  JoinerTransfers transfers_;
  // Passed to the transfers on each call that may send, so they need no knowledge of the
  // connection, route table or keys.
  SendTransferPayload send_;
};

}  // namespace

// Runs on the calling thread until the session has ended; the session object, with its connection,
// lives only as long as this call.
void run_share_joiner(JoinerSessionInputs inputs) { JoinerSession(std::move(inputs)).run(); }

}  // namespace velbrin::share_engine
