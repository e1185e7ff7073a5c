// How a joiner enters a room, on the first join and on a viewer reconnect, against a broker the
// test scripts: which join_ok it takes, what it makes of every other answer, and the limits and
// texts of the bootstrap that follows.

#include <gtest/gtest.h>

#include "scripted_room.h"
#include "share_engine/join_answer.h"
#include "share_engine/joiner_session.h"
#include "share_engine/texts.h"
#include "testing/eventually.h"

namespace velbrin::share_engine {
namespace {

using namespace std::chrono_literals;
using testing::join_in_background;
using testing::ScriptedPeer;
using testing::ScriptedRoom;
using testing_support::eventually;
namespace control = relay::control;
namespace payload = relay::payload;
namespace route = relay::route;

// Flips the lowest bit of the last byte, so the result differs from the given id in one bit and
// can never equal it. The id is taken by value, so the caller's own copy stays as it was.
relay::ShareId other_than(relay::ShareId id) {
  id.bytes[15] ^= 1;
  return id;
}

// Both ends of the usable range, 1 and 64, are taken, and their neighbours 0 and 65 are not. The
// last case has a window of 8, well inside the range, so only its room id can be the cause of the
// refusal.
TEST(JoinAnswer, OnlyTheRoomsOwnJoinOkWithAUsableWindowIsTaken) {
  const relay::ShareId sid = *relay::generate_share_id();
  struct Case {
    relay::ShareId sid;
    std::uint32_t window;
    bool taken;
  };
  for (const Case& c : {Case{sid, 1, true}, Case{sid, 64, true}, Case{sid, 0, false}, Case{sid, 65, false},
                        Case{other_than(sid), 8, false}}) {
    // The client id is a fresh random one in each case, so the verdict can rest only on the room
    // id and the window.
    const control::JoinOk answer{{c.sid, *relay::generate_share_id(), c.window}};
    EXPECT_EQ(acceptable_join_ok(answer, sid), c.taken) << c.window;
  }
}

// What the broker does after the join, and the sentence the join ends with.
struct JoinCase {
  std::string name;
  // Runs on the test's thread once the joiner has connected, while the join itself waits on
  // another. A script that does not go through answer_join has to read the Join message itself
  // before it replies.
  std::function<void(ScriptedRoom&, ScriptedPeer&)> broker;
  std::string text;  // a text ending in ": " is a prefix followed by the connection's own words
};

std::vector<JoinCase> join_cases() {
  // Wraps a function that makes one reply into a whole broker script. The reply is made only when
  // the case runs, because the room's id and client id do not exist until that case has built its
  // ScriptedRoom. The function is captured by value, since the returned script outlives this call.
  auto answer = [](std::function<relay::ControlWireV1(ScriptedRoom&)> make) {
    return [make](ScriptedRoom& room, ScriptedPeer& peer) { room.answer_join(peer, make(room)); };
  };
  const std::string unexpected = "Live Share broker sent an unexpected join response";
  return {
      {"another room", answer([](ScriptedRoom& r) {
         return control::JoinOk{{other_than(r.sid), r.client_id, 8}};
       }),
       unexpected},
      {"window 0", answer([](ScriptedRoom& r) { return r.join_ok(0); }), unexpected},
      {"window 65", answer([](ScriptedRoom& r) { return r.join_ok(65); }), unexpected},
      {"another message", answer([](ScriptedRoom& r) {
         // Room and client ids are the right ones here, so it is the kind of message alone that
         // makes it an unexpected answer.
         return control::ViewerJoined{{r.sid, r.client_id}};
       }),
       unexpected},
      {"revoked",
       answer([](ScriptedRoom&) { return control::Error{{relay::ControlErrorCode::TokenRevoked}}; }),
       "Live Share invite was revoked or replaced"},
      {"not control data",
       [](ScriptedRoom&, ScriptedPeer& peer) {
         (void)peer.expect<control::Join>();
         // Well-formed JSON with an unknown type. It fails in parsing, and so gets another
         // sentence than a valid message of the wrong kind, such as the ViewerJoined above.
         peer.send_text("{\"type\":\"nonsense\"}");
       },
       "Live Share broker sent invalid control data"},
      {"close",
       [](ScriptedRoom&, ScriptedPeer& peer) {
         (void)peer.expect<control::Join>();
         peer.send_close();
       },
       "Live Share broker closed during join"},
      {"reset",
       [](ScriptedRoom&, ScriptedPeer& peer) {
         (void)peer.expect<control::Join>();
         peer.reset();
       },
       "Live Share broker read failed: "},
      // Past the join: window 64 is taken, pings are answered, and the bootstrap reads on.
      {"window 64 then the host stops",
       [](ScriptedRoom& room, ScriptedPeer& peer) {
         (void)peer.expect<control::Join>();
         // The ping comes before join_ok, and the Pong is read before join_ok is sent, so it must
         // be the wait for the join answer that replies to it and then goes on waiting.
         peer.send_control(control::Ping{});
         EXPECT_TRUE(std::holds_alternative<control::Pong>(peer.read_control()));
         peer.send_control(room.join_ok(64));
         // The sentence for a stopped host can only come from a joiner that took the window of 64.
         // A refused window would have ended the join with the unexpected-response text.
         peer.send_control(control::Closed{{room.sid, relay::CloseReason::HostStopped}});
       },
       "sharing stopped"},
      {"a close for another room during the bootstrap",
       [](ScriptedRoom& room, ScriptedPeer& peer) {
         room.answer_join(peer, room.join_ok());
         // Presence for the joiner's own room is passed over, so the close that follows is what
         // ends the bootstrap.
         peer.send_control(control::PresenceChanged{{room.sid, {}}});
         // The reason is HostStopped, so a joiner that did not compare the room id would end with
         // "sharing stopped" instead of the text expected here.
         peer.send_control(control::Closed{{other_than(room.sid), relay::CloseReason::HostStopped}});
       },
       "Live Share broker sent unexpected bootstrap control data"},
  };
}

// For a prefix the text must also go on after it: "Live Share broker read failed: " with nothing
// behind it fails, since the cause is then missing. Other texts must match in full.
void expect_text(const std::string& got, const std::string& wanted) {
  if (wanted.ends_with(": ")) {
    EXPECT_TRUE(got.starts_with(wanted) && got.size() > wanted.size()) << got;
  } else {
    EXPECT_EQ(got, wanted);
  }
}

TEST(JoiningARoom, EveryAnswerButTheRoomsOwnJoinOkEndsTheJoinWithItsSentence) {
  for (const JoinCase& c : join_cases()) {
    SCOPED_TRACE(c.name);
    ScriptedRoom room;
    // The join blocks until it is answered, so it runs in the background while this thread plays
    // the broker. The order matters: start the join, accept its connection, run the script, and
    // only then wait for the outcome.
    auto joined = join_in_background(room.invite);
    auto peer = room.broker.accept();
    c.broker(room, *peer);
    auto outcome = joined.get();
    ASSERT_FALSE(outcome);
    expect_text(outcome.error(), c.text);
  }
}

TEST(JoiningARoom, AnAcceptedJoinShowsTheHostsSnapshot) {
  ScriptedRoom room;
  auto joined = join_in_background(room.invite);
  auto peer = room.broker.accept();
  room.admit(*peer, "snapshot-text");
  auto share = joined.get();
  ASSERT_TRUE(share) << share.error();
  const auto screen = (*share)->terminal()->screen();
  // The session may still be writing to the screen, so its size is read under the screen's own
  // mutex.
  std::lock_guard lock(screen->mutex);
  EXPECT_EQ(screen->screen.cols, 20);
}

// After join_ok the broker passes on nothing from the host: it only pings, or starts a message and
// trickles it without end. The join ends with its time-out while the broker is still at it, long
// before the bootstrap's whole time would be up.
TEST(JoiningARoom, ABrokerThatPassesOnNothingAfterJoinOkEndsTheJoinWithinItsWait) {
  struct Case {
    std::string name;
    // Called about every 200 ms for as long as the join lasts; `first` is true for the first call
    // alone.
    std::function<void(ScriptedPeer&, bool first)> next;
  };
  const std::vector<Case> cases = {
      {"only pings", [](ScriptedPeer& peer, bool) { peer.send_control(control::Ping{}); }},
      {"a trickled fragmented message",
       [](ScriptedPeer& peer, bool first) { peer.send_text_piece(first ? "{\"type\":\"" : " ", first); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRoom room;
    auto joined = join_in_background(room.invite);
    auto peer = room.broker.accept();
    room.answer_join(*peer, room.join_ok());
    // Far short of the bootstrap's sixty seconds, far past the wait for the host.
    const auto give_up = std::chrono::steady_clock::now() + kBootstrapStallLimit + 30s;
    // The 200 ms wait both paces the broker's messages and notices the end of the join. In the
    // trickled case the first round opens a message with {"type":" and each later round adds one
    // space, so data keeps arriving but no message is ever completed.
    for (bool first = true;
         joined.wait_for(200ms) != std::future_status::ready && std::chrono::steady_clock::now() < give_up;
         first = false)
      c.next(*peer, first);
    // If the loop stopped at give_up, the join is still running, and this close gives it a reason
    // to end so that get() below does not wait on. The sentence check then shows that the time-out
    // did not come.
    peer->send_close();
    auto outcome = joined.get();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "Live Share terminal bootstrap timed out");
  }
}

// The bootstrap on its own, on a connection to the scripted room.
struct Bootstrap {
  // Declared first so that it is destroyed last, after the joiner's connection and the peer that
  // belong to it.
  ScriptedRoom room;
  std::optional<BrokerConnection> joiner;
  std::unique_ptr<ScriptedPeer> peer;
  Bootstrap() {
    // Connecting and accepting are two halves of one handshake, so the connect runs on another
    // thread while this one accepts. Capturing by reference holds because get() is called before
    // the constructor returns.
    auto connected =
        std::async(std::launch::async, [&] { return connect_broker_socket(room.broker.url(), 10s); });
    peer = room.broker.accept();
    joiner.emplace(std::move(*connected.get()));
  }
  // There is no Join and join_ok here: the ids and the key are handed over directly. What the peer
  // sent before this call waits in the connection, so a test can first queue its messages and then
  // run. The default limit is shorter than the real sixty seconds, so a bootstrap that misses its
  // cue fails sooner.
  expected<JoinerBootstrap, std::string> run(std::chrono::milliseconds limit = 20s) {
    return bootstrap_joiner_terminal(*joiner, {room.sid, room.client_id, room.invite.room_key}, nullptr,
                                     limit);
  }
};

TEST(JoinerBootstrap, HasSixtySecondsAndEndsWhenTheyPass) {
  // The real limit is checked as a constant, and its effect is tried below with 300 ms, so the
  // test need not wait a minute.
  EXPECT_EQ(kBootstrapTimeLimit, 60s);
  Bootstrap bootstrap;
  // Presence and pongs are no answer: the limit still runs out.
  bootstrap.peer->send_control(control::PresenceChanged{{bootstrap.room.sid, {}}});
  bootstrap.peer->send_control(control::Pong{});
  auto outcome = bootstrap.run(300ms);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "Live Share terminal bootstrap timed out");
}

TEST(JoinerBootstrap, EachWrongMessageEndsItWithItsSentence) {
  struct Case {
    std::string name;
    std::function<void(Bootstrap&)> broker;
    std::string text;
  };
  // The cases below hold this by reference, so it has to outlive them. The description itself is a
  // valid one, which leaves only the sealing or the repetition to be refused.
  const auto metadata = payload::SessionMetadata{"p", "Shell", relay::SessionSummary{"/", "box"}};
  const std::vector<Case> cases = {
      {"closed for the room",
       [](Bootstrap& b) {
         b.peer->send_control(control::Closed{{b.room.sid, relay::CloseReason::IdleTimeout}});
       },
       "Live Share room expired while idle"},
      {"a joiner's message",
       [](Bootstrap& b) {
         b.peer->send_control(control::ViewerJoined{{b.room.sid, b.room.client_id}});
       },
       "Live Share broker sent unexpected bootstrap control data"},
      {"close", [](Bootstrap& b) { b.peer->send_close(); },
       "Live Share broker closed during terminal bootstrap"},
      {"reset", [](Bootstrap& b) { b.peer->reset(); }, "Live Share broker read failed: "},
      {"not a frame",
       [](Bootstrap& b) {
         b.peer->send_binary({1, 2, 3});
       },
       "Live Share broker sent an invalid encrypted frame"},
      {"sealed with another key",
       [&](Bootstrap& b) {
         // The room id, the role and the route fit the room, and the sequence table is new. Only
         // the key differs, so the frame can be parsed but does not authenticate.
         RouteSequenceTable table;
         b.peer->send_binary(*seal_frame(table, *relay::generate_room_key(), b.room.sid, relay::HostRole{},
                                         route::SessionMetadata{}, metadata));
       },
       std::string(kFrameAuthenticationFailed)},
      {"a replayed frame",
       [&](Bootstrap& b) {
         // Sealed once and sent twice, byte for byte. The second copy is refused because it
         // repeats the first, with the same sentence as a frame under a wrong key.
         const auto frame = b.room.sealed(route::SessionMetadata{}, metadata);
         b.peer->send_binary(frame);
         b.peer->send_binary(frame);
       },
       std::string(kFrameAuthenticationFailed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bootstrap bootstrap;
    // The script finishes before the bootstrap starts reading, so the outcome does not depend on
    // the timing of two threads.
    c.broker(bootstrap);
    auto outcome = bootstrap.run();
    ASSERT_FALSE(outcome);
    expect_text(outcome.error(), c.text);
  }
}

// A joined session on the scripted room, its first connection admitted.
struct Joined {
  // Members are destroyed in reverse order: the session goes first, while its peer and the room's
  // broker still exist.
  ScriptedRoom room;
  std::unique_ptr<ScriptedPeer> first;
  std::unique_ptr<JoinedShare> share;
  // Returns only when the join has succeeded. The peer has to admit the joiner before get() is
  // called, or both sides would wait for each other.
  Joined() {
    auto joined = join_in_background(room.invite);
    first = room.broker.accept();
    room.admit(*first);
    share = std::move(*joined.get());
  }
  // Takes a new snapshot on each call, so the polling tests see the state change between calls.
  share_state::RelayStatus status() const {
    return share_state::relay_state_snapshot(share->handle().relay).status;
  }
  // True only for this very attempt number. A text ending in ": " is compared as a prefix here
  // too, as in expect_text, but the words after it are not asked for.
  bool reconnecting(std::uint32_t attempt, const std::string& text) const {
    const share_state::RelayStatus current = status();
    const auto* now = std::get_if<share_state::relay_status::Reconnecting>(&current);
    if (!now || now->attempt != attempt) return false;
    return text.ends_with(": ") ? now->message.starts_with(text) : now->message == text;
  }
  // Compares the whole status, so a session that ended for some other reason does not count.
  bool ended(const std::string& reason) const {
    return status() == share_state::RelayStatus(share_state::relay_status::Disconnected{reason});
  }
};

// Puts the status into words for failure messages, so that a poll that ran out shows what the
// session was doing instead.
std::string describe(const share_state::RelayStatus& status) {
  if (const auto* r = std::get_if<share_state::relay_status::Reconnecting>(&status))
    return fmt::format("reconnecting {}: {}", r->attempt, r->message);
  if (const auto* d = std::get_if<share_state::relay_status::Disconnected>(&status))
    return "ended: " + d->reason;
  return "connected";
}

TEST(JoinerSession, TheHostStoppingEndsTheSessionWithoutAReconnect) {
  // These two reasons are final. HostDisconnected is the one that leads to a reconnect instead, as
  // the test of the first reconnect line shows.
  for (const auto reason : {relay::CloseReason::HostStopped, relay::CloseReason::IdleTimeout}) {
    Joined joined;
    joined.first->send_control(control::Closed{{joined.room.sid, reason}});
    EXPECT_TRUE(eventually([&] { return joined.ended(close_reason_text(reason)); },
                           velbrin::testing_support::kHangDeadline))
        << describe(joined.status());
  }
}

// The broker refuses the joiner's first key: the room takes no input. The session stays in the
// room on the same connection, shows it is view-only, and takes no more keys.
TEST(JoinerSession, RefusedInputMakesTheSessionViewOnlyOnTheSameConnection) {
  Joined joined;
  RelayInputWriter writer = joined.share->relay_writer();
  const std::vector<std::uint8_t> key{'a'};
  // The first key is written without complaint, because the joiner cannot yet know that the room
  // takes no input. It learns that from the broker's answer.
  ASSERT_TRUE(writer.write_all(key));
  const auto sent = joined.first->read();
  // The key leaves as a binary message, while control messages are text. Reading it here also
  // makes sure that the refusal below comes after the key and not before it.
  ASSERT_TRUE(sent && !sent->text);
  joined.first->send_control(control::Error{{relay::ControlErrorCode::InputDisabled}});
  EXPECT_TRUE(eventually(
      [&] { return share_state::relay_state_snapshot(joined.share->handle().relay).view_only; }, 20s));
  EXPECT_EQ(joined.status(), share_state::RelayStatus(share_state::relay_status::Connected{}));
  // This key is refused by the writer itself, without asking the broker again.
  const auto refused = writer.write_all(key);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Live Share room is view only");
  // The same connection still answers, and nothing came before the answer.
  joined.first->send_control(control::Ping{});
  // Messages arrive in order, so a second key that had slipped out would be read here first, as
  // binary, and the text check would fail.
  const auto answer = joined.first->read();
  ASSERT_TRUE(answer && answer->text);
  EXPECT_TRUE(std::holds_alternative<control::Pong>(
      *relay::parse_control_message(std::string(answer->data.begin(), answer->data.end()))));
}

TEST(JoinerSession, WhatBreaksTheConnectionIsTheFirstReconnectLine) {
  struct Case {
    std::string name;
    std::function<void(Joined&)> broker;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"the host dropped out",
       [](Joined& j) {
         // Unlike HostStopped, this reason leaves room for the host to return, so the session
         // tries again and shows the reason while it does.
         j.first->send_control(control::Closed{{j.room.sid, relay::CloseReason::HostDisconnected}});
       },
       "Live Share host disconnected"},
      {"a close for another room",
       [](Joined& j) {
         // HostStopped for the joiner's own room would end the session for good. With another
         // room's id it is foreign data, which costs the connection but not the session.
         j.first->send_control(control::Closed{{other_than(j.room.sid), relay::CloseReason::HostStopped}});
       },
       std::string(kForeignControlData)},
      {"a host's message", [](Joined& j) { j.first->send_control(control::HostClose{{j.room.sid}}); },
       std::string(kForeignControlData)},
      {"a frame sealed with another key",
       [](Joined& j) {
         RouteSequenceTable table;
         j.first->send_binary(*seal_frame(table, *relay::generate_room_key(), j.room.sid, relay::HostRole{},
                                          route::TerminalOutput{1, 1}, payload::TerminalOutput{1, {'x'}}));
       },
       std::string(kFrameAuthenticationFailed)},
      {"close", [](Joined& j) { j.first->send_close(); }, "Live Share broker disconnected"},
      {"reset", [](Joined& j) { j.first->reset(); }, "Live Share broker read failed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Joined joined;
    c.broker(joined);
    // The next attempt is held unanswered, so the first line stays on show.
    auto second = joined.room.broker.accept();
    EXPECT_TRUE(
        eventually([&] { return joined.reconnecting(1, c.text); }, velbrin::testing_support::kHangDeadline))
        << describe(joined.status());
  }
}

// Each case breaks the first connection, lets the joiner connect again and gives an answer that
// another try would not change. The session must then be over, not on its way to attempt 2.
TEST(ViewerReconnect, AnswersThatCannotImproveEndTheSessionWithTheReconnectsOwnWords) {
  struct Case {
    std::string name;
    std::function<void(Joined&, ScriptedPeer&)> broker;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"join_ok for another room",
       [](Joined& j, ScriptedPeer& p) {
         // The same wrong answer as on a first join, but the text speaks of a reconnect response,
         // so the two ways into a room keep separate sentences.
         j.room.answer_join(p, control::JoinOk{{other_than(j.room.sid), j.room.client_id, 8}});
       },
       "Live Share broker sent an unexpected reconnect response"},
      {"window 0", [](Joined& j, ScriptedPeer& p) { j.room.answer_join(p, j.room.join_ok(0)); },
       "Live Share broker sent an unexpected reconnect response"},
      {"not control data",
       [](Joined&, ScriptedPeer& p) {
         (void)p.expect<control::Join>();
         p.send_text("not json");
       },
       "Live Share broker sent invalid reconnect data"},
      {"the room is gone",
       [](Joined& j, ScriptedPeer& p) {
         // A closed room is final, whereas HostUnavailable in the retry test below is taken as
         // passing.
         j.room.answer_join(p, control::Error{{relay::ControlErrorCode::RoomClosed}});
       },
       "Live Share room is already closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Joined joined;
    joined.first->send_close();
    auto second = joined.room.broker.accept();
    c.broker(joined, *second);
    EXPECT_TRUE(eventually([&] { return joined.ended(c.text); }, velbrin::testing_support::kHangDeadline))
        << describe(joined.status());
  }
}

// The broker takes the new connection and then goes quiet at each wait of the attempt; the
// user leaving ends the session at once, not when that wait runs out (10 s, 10 s, 60 s).
TEST(ViewerReconnect, LeavingDuringAnyWaitOfTheAttemptEndsTheSessionAtOnce) {
  struct Case {
    std::string name;
    std::function<void(Joined&, ScriptedPeer&)> broker;
  };
  const std::vector<Case> cases = {
      {"the join answer", [](Joined&, ScriptedPeer& p) { (void)p.expect<control::Join>(); }},
      {"the bootstrap", [](Joined& j, ScriptedPeer& p) { j.room.answer_join(p, j.room.join_ok()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Joined joined;
    joined.first->send_close();
    auto second = joined.room.broker.accept();
    c.broker(joined, *second);
    ASSERT_TRUE(joined.share->leave());
    // Three seconds is well below the shortest of those waits, 10 s, so the end can only come from
    // leave() cutting the wait short.
    EXPECT_TRUE(eventually([&] { return joined.ended("relay disconnected"); }, 3s))
        << describe(joined.status());
  }
}

TEST(ViewerReconnect, AnswersThatMayImproveAreRetriedAndShownWithTheNextAttempt) {
  struct Case {
    std::string name;
    std::function<void(ScriptedPeer&)> broker;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"close",
       [](ScriptedPeer& p) {
         (void)p.expect<control::Join>();
         p.send_close();
       },
       "Live Share broker closed during viewer reconnect"},
      {"reset",
       [](ScriptedPeer& p) {
         (void)p.expect<control::Join>();
         p.reset();
       },
       "Live Share broker read failed while reconnecting: "},
      {"the host is away",
       [](ScriptedPeer& p) {
         (void)p.expect<control::Join>();
         // The error code decides: this one is retried, while RoomClosed in the test above ends
         // the session.
         p.send_control(control::Error{{relay::ControlErrorCode::HostUnavailable}});
       },
       "Live Share host is temporarily unavailable"},
      {"no answer", [](ScriptedPeer& p) { (void)p.expect<control::Join>(); },
       "Live Share viewer reconnect timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Joined joined;
    joined.first->send_close();
    auto second = joined.room.broker.accept();
    c.broker(*second);
    // The long wait is for the "no answer" case, where the second connection must first run into
    // its own time-out before the joiner connects a third time.
    auto third = joined.room.broker.accept(30s);
    // The line pairs the number of the new attempt with the reason the previous one failed, hence
    // 2 with the text of attempt 1. The third connection is left unanswered until this has been
    // seen, so the line cannot be overtaken.
    EXPECT_TRUE(
        eventually([&] { return joined.reconnecting(2, c.text); }, velbrin::testing_support::kHangDeadline))
        << describe(joined.status());
    // And the attempt after that one enters the room again.
    joined.room.admit(*third, "back-again");
    // The same session returns to Connected, so the failed attempts have not used it up.
    EXPECT_TRUE(eventually(
        [&] { return joined.status() == share_state::RelayStatus(share_state::relay_status::Connected{}); },
        velbrin::testing_support::kHangDeadline))
        << describe(joined.status());
  }
}

}  // namespace
}  // namespace velbrin::share_engine
