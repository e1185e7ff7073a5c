/*
 * Opens a room at the broker and runs it on an engine thread, returning a handle that stops the
 * room when destroyed. Creation goes from checking the metadata through the broker handshake and
 * building the invite to attaching to the terminal and starting the engine. The handle and the
 * engine share the command queue, sharing state and metadata, which is how later requests reach
 * the running room. Until the terminal is attached, a failure only has to drop local objects.
 */
#include "share_engine/share_room.h"

#include <fmt/format.h>

#include "base/unicode_text.h"
#include "share_engine/session_metadata_update.h"
#include "share_engine/texts.h"

namespace velbrin::share_engine {
namespace {

namespace control = relay::control;
using Clock = std::chrono::steady_clock;

// Waits for host_open_ok, answering pings, within one deadline.
expected<control::HostOpenOk, std::string> await_host_open_ok(BrokerConnection& connection) {
  // Fixed before the loop, so pings and skipped messages use up the same time instead of extending
  // it.
  const auto deadline = Clock::now() + kHandshakeTimeout;
  for (;;) {
    auto message = connection.wait_message(deadline);
    if (!message) return fail(std::string("Live Share room creation timed out"));
    if (message->kind == BrokerMessage::Kind::Closed)
      return fail(std::string("Live Share broker closed during room creation"));
    if (message->kind == BrokerMessage::Kind::Failed)
      return fail(fmt::format("Live Share broker read failed: {}", message->error));
    if (message->kind != BrokerMessage::Kind::Text) continue;
    auto parsed = relay::parse_control_message(
        std::string_view(reinterpret_cast<const char*>(message->data.data()), message->data.size()));
    if (!parsed) return fail(std::string("Live Share broker sent invalid control data"));
    if (auto* ok = std::get_if<control::HostOpenOk>(&*parsed)) return *ok;
    if (auto* error = std::get_if<control::Error>(&*parsed))
      return fail(fmt::format("Live Share room creation failed: {}", relay::display_name(error->code)));
    if (std::holds_alternative<control::Ping>(*parsed)) {
      if (auto pong = encode_share_control(connection, control::Pong{}); !pong) return fail(pong.error());
      continue;
    }
    // Any control message other than the answer, an error or a ping ends the attempt, since
    // nothing else is expected before the room exists.
    return fail(std::string("Live Share broker sent an unexpected room response"));
  }
}

}  // namespace

ShareHandle::ShareHandle(SharingCommandQueue commands, std::shared_ptr<session::Terminal> terminal,
                         share_state::SharedSharingState sharing, SharedSessionMetadata metadata,
                         std::uint64_t generation, EngineThread engine)
    : commands_(std::move(commands)),
      terminal_(std::move(terminal)),
      sharing_(std::move(sharing)),
      metadata_(std::move(metadata)),
      generation_(generation),
      engine_(std::move(engine)) {}

ShareHandle::~ShareHandle() {
  // The stop goes in before the queue is closed, because a closed queue takes no more commands.
  // Its result is ignored: a destructor has nobody to report to.
  commands_->try_send(sharing_command::StopSharing{});
  commands_->close();
  // The generation names the attachment this handle was created with, the one to be detached from
  // the terminal.
  session::detach_host_relay(*terminal_, generation_);
  // The room's close is a write or two: wait for it, so that a program that exits right after
  // still tells the broker.
  engine_.finish_within(kEngineGoodbyeWait);
}

// Returns at once and does not report whether the command fitted into the queue.
void ShareHandle::request_stop() const { commands_->try_send(sharing_command::StopSharing{}); }

// Unlike the destructor, this passes no time limit to its wait, so it can block for as long as the
// engine takes to finish.
void ShareHandle::stop_and_wait() {
  commands_->try_send(sharing_command::StopSharing{});
  if (engine_.joinable()) engine_.join();
}

// None when the name is blank; otherwise the trimmed name, cut to the byte limit without splitting
// a UTF-8 character.
std::optional<std::string> invite_label(std::string_view display_name) {
  auto trimmed = trim_unicode_white_space(display_name);
  if (trimmed.empty()) return std::nullopt;
  if (trimmed.size() <= relay::kMaxInviteLabelBytes) return std::string(trimmed);
  // The name is longer than the limit here, so the byte at the cut exists. Continuation bytes have
  // the form 10xxxxxx; while the cut stands on one it moves back. If a three-byte character starts
  // one byte before the limit, the cut moves back by one and the whole character is left out.
  std::size_t cut = relay::kMaxInviteLabelBytes;
  while (cut > 0 && (static_cast<unsigned char>(trimmed[cut]) & 0xC0) == 0x80) --cut;
  return std::string(trimmed.substr(0, cut));
}

expected<relay::Invite, std::string> build_share_invite(
    const relay::BrokerUrl& broker, const relay::ShareId& sid, const relay::ShareToken& token,
    const relay::RoomKey& key, std::optional<std::string> label, bool allow_insecure_loopback) {
  auto invite = relay::new_invite(broker, sid, token, key, std::move(label), allow_insecure_loopback);
  if (!invite) return fail(fmt::format("could not build Live Share invite: {}", invite.error().text()));
  return std::move(*invite);
}

expected<std::unique_ptr<ShareHandle>, std::string> create_share_room(ShareRoomRequest request) {
  // Checked before any connection is made, so a bad description never opens a room at the broker.
  if (auto valid = check_session_metadata(request.metadata); !valid) return fail(valid.error());
  // Shared by the broker connection, the terminal's relay queue and the engine, so that terminal
  // output can wake the engine too.
  auto wakeup = std::make_shared<relay_link::Wakeup>();
  auto connection = connect_broker_socket(request.broker.text, kBrokerConnectTimeout, wakeup);
  if (!connection) {
    if (connection.error().timed_out) return fail(std::string("Live Share broker connection timed out"));
    return fail(fmt::format("Live Share broker is unreachable: {}", connection.error().message));
  }
  control::HostOpen open;
  open.allow_input = true;
  if (auto sent = encode_share_control(*connection, open); !sent) return fail(sent.error());
  auto opened = await_host_open_ok(*connection);
  if (!opened) return fail(opened.error());
  // The count comes from the network and is passed on to the engine, so anything outside 1 to 64
  // is refused here.
  if (opened->attachment_credit_chunks < 1 || opened->attachment_credit_chunks > 64)
    return fail(std::string("Live Share broker advertised an invalid attachment window"));
  auto key = relay::generate_room_key();
  if (!key) return fail(std::string("could not generate a room encryption key"));
  auto label = invite_label(request.display_name);
  // The label is passed as a copy because the room context below takes it as well. The room id and
  // token come from the broker's reply, the key was generated locally.
  auto invite = build_share_invite(request.broker, opened->sid, opened->token, *key, label,
                                   request.allow_insecure_loopback);
  if (!invite) return fail(invite.error());

  auto queue =
      session::make_host_relay_queue(session::kHostRelayQueueCapacity, [wakeup] { wakeup->notify(); });
  // The terminal is touched only after the handshake and the invite have succeeded, so a failed
  // attempt leaves no relay attached. Nothing after this returns an error, so no failure path here
  // needs to detach it.
  auto generation = session::attach_host_relay(*request.terminal, queue.sender);
  if (!generation) return fail(generation.error());

  auto commands = std::make_shared<job_threads::BoundedQueue<SharingCommand>>(kSharingCommandQueueCapacity);
  auto sharing = share_state::make_sharing_state(std::move(*invite), std::move(request.redraw));
  auto metadata =
      std::make_shared<share_state::Guarded<relay::payload::SessionMetadata>>(std::move(request.metadata));
  HostRoomContext room{opened->sid,
                       *key,
                       opened->resume_token,
                       request.broker,
                       request.allow_insecure_loopback,
                       std::move(label),
                       request.kind_name,
                       *generation,
                       opened->attachment_credit_chunks};
  // The connection and the queue's receiver are moved, which leaves the engine as their sole user.
  // The terminal, commands, sharing state and metadata are copied, since the handle needs them
  // too.
  HostSessionInputs inputs{std::move(*connection),
                           std::move(room),
                           request.terminal,
                           request.writer,
                           metadata,
                           queue.sender,
                           std::move(queue.receiver),
                           commands,
                           sharing,
                           std::move(request.place),
                           std::move(request.bell),
                           wakeup};
  // The lambda is mutable because it moves its captured inputs on into run_share_host; captures of
  // a plain lambda are const and could not be moved from.
  EngineThread engine([inputs = std::move(inputs)]() mutable { run_share_host(std::move(inputs)); });
  return std::make_unique<ShareHandle>(commands, request.terminal, sharing, metadata, *generation,
                                       std::move(engine));
}

}  // namespace velbrin::share_engine
