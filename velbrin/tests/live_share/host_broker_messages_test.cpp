// What the host engine does with each message its broker sends, against a broker the test
// scripts: messages for another room or for a joiner, frames that fail to open and joiner input
// that cannot be written end the connection with their own sentence, which the reconnect shows.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "os/unique_fd.h"
#include "scripted_broker.h"
#include "share_engine/share_room.h"
#include "share_engine/texts.h"
#include "testing/eventually.h"
#include "vt/shared_screen.h"

namespace velbrin::share_engine {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedBroker;
using testing::ScriptedPeer;
using testing_support::eventually;
namespace control = relay::control;
namespace payload = relay::payload;
namespace route = relay::route;

// Flips the lowest bit of the first byte, so the result differs from the given id whatever that
// is: 0x40 becomes 0x41.
relay::ShareId other_than(relay::ShareId id) {
  id.bytes[0] ^= 1;
  return id;
}

// A shared terminal whose room the scripted broker opened.
struct SharedRoom {
  // Declared before the peer and the share, so it is destroyed after both.
  ScriptedBroker broker;
  std::unique_ptr<ScriptedPeer> first;
  std::unique_ptr<ShareHandle> share;
  relay::ShareId sid = *relay::generate_share_id();
  relay::ShareId joiner = *relay::generate_share_id();
  relay::RoomKey room_key;
  // Numbers the frames of the pretended joiner. It lasts as long as the room, so successive frames
  // get rising numbers as a real joiner's would.
  RouteSequenceTable joiner_routes;

  // Returns once the room is open. The writer may be null, which gives a share that has nowhere to
  // put joiner input.
  explicit SharedRoom(std::shared_ptr<session::SessionWriter> writer) {
    // The room opens on a thread of its own while the broker answers here.
    std::optional<expected<std::unique_ptr<ShareHandle>, std::string>> made;
    std::jthread opening([&] {
      made = create_share_room({payload::SessionMetadata{"", "", relay::SessionSummary{"/", "box"}},
                                "pair",
                                "Terminal",
                                *relay::parse_broker_url(broker.url(), true),
                                true,
                                session::new_terminal(vt::make_locked_screen(20, 4)),
                                std::move(writer),
                                {},
                                {},
                                nullptr});
    });
    first = broker.accept();
    (void)first->expect<control::HostOpen>();
    // The reply uses the test's own room id, so later messages can name this room or deliberately
    // miss it.
    first->send_control(
        control::HostOpenOk{{sid, *relay::generate_share_token(), *relay::generate_share_token(), 8}});
    // The result is written by the other thread, so it may be read only after this join.
    opening.join();
    EXPECT_TRUE(*made) << made->error();
    share = std::move(**made);
    // The host side makes the key, and it is read from the invite because frames from the joiner
    // have to be sealed with the same one.
    room_key = share->sharing()
                   ->record.with([](share_state::SharingState& s) { return s.invite->room_key; })
                   .value();
  }
  // Seals a frame as the joiner would. The key is a parameter so that a wrong one can be tried.
  // Every call takes a new number, so calling twice does not make a replay. The route has to fit
  // the payload, since a refused seal has no frame to return.
  std::vector<std::uint8_t> from_joiner(const relay::RouteMetadata& where, const relay::SealedPayload& what,
                                        const relay::RoomKey& key) {
    return *seal_frame(joiner_routes, key, sid, relay::JoinerRole{joiner}, where, what);
  }
  share_state::SharingStatus status() const {
    return share_state::live_share_state_snapshot(share->sharing()).status;
  }
  // True only on the first reconnect attempt. A text ending in a colon and a blank is a prefix
  // that needs something after it: "host PTY input failed: " matches when an error text follows
  // but not on its own. Other texts have to match exactly.
  bool reconnecting_with(const std::string& text) const {
    const share_state::SharingStatus current = status();
    const auto* now = std::get_if<share_state::sharing_status::Reconnecting>(&current);
    if (!now || now->attempt != 1) return false;
    return text.ends_with(": ") ? now->message.starts_with(text) && now->message.size() > text.size()
                                : now->message == text;
  }
};

// Used for failure output only; a status that is neither reconnecting nor ended is shown as live.
std::string describe(const share_state::SharingStatus& status) {
  if (const auto* r = std::get_if<share_state::sharing_status::Reconnecting>(&status))
    return fmt::format("reconnecting {}: {}", r->attempt, r->message);
  if (const auto* e = std::get_if<share_state::sharing_status::Ended>(&status)) return "ended: " + e->reason;
  return "live";
}

// Accepts joiner input and discards it, so a case using it cannot fail on account of the writer.
std::shared_ptr<session::SessionWriter> quiet_writer() {
  return std::make_shared<session::SessionWriter>([](std::string_view) {});
}

// A writer whose every write fails, as a pseudo-terminal's does once it is gone: its queue has
// already met the failure.
std::shared_ptr<session::SessionWriter> failing_writer() {
  // The descriptor is open for reading only, so writing to it fails.
  auto writer = std::make_shared<session::SessionWriter>(
      os::PtyWriter(os::UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC))));
  // A write can still report success until the queue has tried the descriptor, so this repeats
  // until the failure shows.
  eventually([&] { return !writer->write("x"); });
  return writer;
}

// Each case breaks one thing in a fresh room and then reads the sentence shown while the share
// tries to reconnect.
TEST(HostBrokerMessages, EachMessageThatCannotBeTrustedEndsTheConnectionWithItsSentence) {
  // The writer is the host's terminal input, the function plays the broker's part, and the text is
  // matched by reconnecting_with.
  struct Case {
    std::string name;
    std::shared_ptr<session::SessionWriter> writer;
    std::function<void(SharedRoom&)> broker;
    std::string text;
  };
  const std::string foreign(kForeignControlData);
  // Valid input in itself; the two cases that use it differ only in their writer.
  const auto input = [](SharedRoom& r) {
    r.first->send_binary(
        r.from_joiner(route::TerminalInput{2}, payload::TerminalInput{{'l', 's'}}, r.room_key));
  };
  const std::vector<Case> cases = {
      {"a joiner of another room", quiet_writer(),
       [](SharedRoom& r) {
         // The joiner's id is good and only the room id is off, by a single bit, so the room check
         // alone has to catch it.
         r.first->send_control(control::ViewerJoined{{other_than(r.sid), r.joiner}});
       },
       foreign},
      {"presence of another room", quiet_writer(),
       [](SharedRoom& r) {
         r.first->send_control(control::PresenceChanged{{other_than(r.sid), {}}});
       },
       foreign},
      {"a close for another room", quiet_writer(),
       [](SharedRoom& r) {
         r.first->send_control(control::Closed{{other_than(r.sid), relay::CloseReason::HostStopped}});
       },
       foreign},
      {"an abort for another room", quiet_writer(),
       [](SharedRoom& r) {
         r.first->send_control(control::AttachmentAborted{
             {other_than(r.sid), r.joiner, r.joiner, relay::AttachmentAbortReason::Timeout}});
       },
       foreign},
      {"a joiner's answer", quiet_writer(),
       [](SharedRoom& r) {
         // The room id is right here. What is wrong is the kind of message, an answer meant for a
         // joiner and not for a host.
         r.first->send_control(control::JoinOk{{r.sid, r.joiner, 8}});
       },
       foreign},
      {"a host's own message", quiet_writer(),
       [](SharedRoom& r) { r.first->send_control(control::HostClose{{r.sid}}); }, foreign},
      {"a frame sealed with another key", quiet_writer(),
       [](SharedRoom& r) {
         // Route, number and sender are as in valid input, so only the key can make the frame
         // fail.
         r.first->send_binary(r.from_joiner(route::TerminalInput{2}, payload::TerminalInput{{'l', 's'}},
                                            *relay::generate_room_key()));
       },
       std::string(kFrameAuthenticationFailed)},
      {"a replayed frame", quiet_writer(),
       [](SharedRoom& r) {
         // Sealed once and sent twice. The first copy is accepted and the second repeats its
         // number, which is reported with the same sentence as a wrong key.
         const auto frame = r.from_joiner(route::TerminalInput{1}, payload::TerminalInput{{'x'}}, r.room_key);
         r.first->send_binary(frame);
         r.first->send_binary(frame);
       },
       std::string(kFrameAuthenticationFailed)},
      {"input with no writer", nullptr, input, "host PTY writer is unavailable"},
      {"input the writer refuses", failing_writer(), input, "host PTY input failed: "},
      {"close", quiet_writer(), [](SharedRoom& r) { r.first->send_close(); },
       "Live Share broker closed the connection"},
      {"reset", quiet_writer(), [](SharedRoom& r) { r.first->reset(); }, "Live Share broker read failed: "},
      {"a closed room", quiet_writer(),
       [](SharedRoom& r) { r.first->send_control(control::Error{{relay::ControlErrorCode::RoomClosed}}); },
       "Live Share room is already closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new room for each case, since the previous one has lost its connection.
    SharedRoom room(c.writer);
    c.broker(room);
    // The resume is held unanswered, so the reason stays on show.
    auto second = room.broker.accept();
    (void)second->expect<control::HostResume>();
    // The host notices the problem on its own threads, so the status is polled until it shows the
    // sentence or the deadline passes.
    EXPECT_TRUE(
        eventually([&] { return room.reconnecting_with(c.text); }, velbrin::testing_support::kHangDeadline))
        << describe(room.status());
  }
}

// Counterpart of the cases above: messages that belong to the room, and errors that concern less
// than the whole room, must not end the connection.
TEST(HostBrokerMessages, MessagesOfTheRoomKeepTheShareLive) {
  // Declared before the room because the writer's callback refers to both; the room is destroyed
  // first. The lock is needed as the callback may run on another thread than the test.
  std::string typed;
  std::mutex typed_lock;
  SharedRoom room(std::make_shared<session::SessionWriter>([&](std::string_view bytes) {
    std::lock_guard lock(typed_lock);
    typed.append(bytes);
  }));
  // One joiner is listed as active, which is where the viewer count of 1 below comes from.
  room.first->send_control(control::PresenceChanged{{room.sid, {{room.joiner, relay::ClientPhase::Active}}}});
  room.first->send_control(control::Pong{});
  // Unlike the RoomClosed error in the test above, this one and the two errors that follow leave
  // the share live.
  room.first->send_control(control::Error{{relay::ControlErrorCode::AttachmentWindowExceeded}});
  // What the broker answers to a snapshot for a joiner that already left or caught up.
  room.first->send_control(control::Error{{relay::ControlErrorCode::UnknownRoom}});
  room.first->send_control(control::Error{{relay::ControlErrorCode::SnapshotInvalid}});
  // Sent last on purpose. Messages arrive in order on one connection, so once "ok" has been typed
  // the host has got past all the earlier ones and the status below is not read too soon.
  room.first->send_binary(
      room.from_joiner(route::TerminalInput{2}, payload::TerminalInput{{'o', 'k'}}, room.room_key));
  EXPECT_TRUE(eventually([&] {
    std::lock_guard lock(typed_lock);
    return typed == "ok";
  }));
  EXPECT_EQ(share_state::live_share_state_snapshot(room.share->sharing()).active_viewers, 1u);
  EXPECT_EQ(room.status(), share_state::SharingStatus(share_state::sharing_status::Live{}))
      << describe(room.status());
}

}  // namespace
}  // namespace velbrin::share_engine
