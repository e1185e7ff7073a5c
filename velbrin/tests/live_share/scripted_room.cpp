/*
 * Acts as both broker and host of one room so that a real joiner can be led through its entry. The
 * constructor fixes the room's identity and the invite; admit then answers the join, sends the
 * session description and a snapshot, and waits for the joiner's reply. Host frames are sealed
 * with the invite's room key and share one host_routes table. BackgroundJoin runs the blocking
 * join on another thread, leaving the test's thread free to play these steps.
 */
#include "scripted_room.h"

#include <gtest/gtest.h>

#include "relay/snapshot_codec.h"
#include "session/terminal.h"
#include "share_engine/snapshot_export.h"
#include "vt/shared_screen.h"

namespace velbrin::share_engine::testing {
namespace {

namespace control = relay::control;
namespace payload = relay::payload;
namespace route = relay::route;

}  // namespace

ScriptedRoom::ScriptedRoom() {
  // The broker member is already listening when this body runs, so its URL has the real port.
  invite.broker = *relay::parse_broker_url(broker.url(), true);
  invite.sid = sid = *relay::generate_share_id();
  invite.token = *relay::generate_share_token();
  invite.room_key = *relay::generate_room_key();
  client_id = *relay::generate_share_id();
}

// A mismatch is recorded as a test failure, but the answer is still sent so that the joiner is not
// left waiting.
void ScriptedRoom::answer_join(ScriptedPeer& peer, const relay::ControlWireV1& answer) const {
  const auto join = peer.expect<control::Join>();
  EXPECT_EQ(join.sid, sid);
  EXPECT_EQ(join.token, invite.token);
  peer.send_control(answer);
}

// If sealing fails, the test is marked failed and an empty vector comes back.
std::vector<std::uint8_t> ScriptedRoom::sealed(const relay::RouteMetadata& where,
                                               const relay::SealedPayload& what) {
  auto frame = seal_frame(host_routes, invite.room_key, sid, relay::HostRole{}, where, what);
  EXPECT_TRUE(frame) << frame.error();
  return frame ? *frame : std::vector<std::uint8_t>{};
}

void ScriptedRoom::send_bootstrap(ScriptedPeer& peer, const std::string& text) {
  peer.send_binary(
      sealed(route::SessionMetadata{},
             payload::SessionMetadata{"project", "Shell", relay::SessionSummary{"/srv", "box"}}));
  // The snapshot is captured from a real terminal fed with `text`, not written by hand.
  auto terminal = session::new_terminal(vt::make_locked_screen(20, 4));
  session::process_terminal_output(*terminal, text);
  auto encoded = relay::encode_terminal_snapshot(*capture_terminal_snapshot(*terminal));
  ASSERT_TRUE(encoded);
  // The snapshot is sent as a single chunk, so all of it has to fit in one.
  ASSERT_LE(encoded->compressed.size(), relay::kSnapshotChunkBytes);
  // This id ties the header, chunk and complete frames together.
  const auto snapshot = *relay::generate_share_id();
  const auto& descriptor = encoded->descriptor;
  peer.send_binary(sealed(
      route::SnapshotHeader{snapshot, client_id, 0, descriptor.codec_version, descriptor.compressed_len},
      payload::SnapshotHeader{snapshot, 0, descriptor}));
  const auto size = static_cast<std::uint32_t>(encoded->compressed.size());
  peer.send_binary(
      sealed(route::SnapshotChunk{snapshot, client_id, 0, size},
             payload::SnapshotChunk{snapshot, 0,
                                    relay::Bytes(encoded->compressed.begin(), encoded->compressed.end())}));
  peer.send_binary(
      sealed(route::SnapshotComplete{snapshot, client_id, 1}, payload::SnapshotComplete{snapshot, 1}));
}

void ScriptedRoom::admit(ScriptedPeer& peer, const std::string& text) {
  answer_join(peer, join_ok());
  send_bootstrap(peer, text);
  // The joiner's first frame is its acknowledgement of the snapshot.
  const auto ack = peer.read();
  ASSERT_TRUE(ack && !ack->text) << "no snapshot acknowledgement";
}

BackgroundJoin::BackgroundJoin(const relay::Invite& invite) {
  std::promise<Joined> joined;
  // The future must be taken before the promise moves into the thread.
  joined_ = joined.get_future();
  // The invite is copied, so the caller's may go away while the join runs.
  thread_ = std::jthread([invite, joined = std::move(joined)]() mutable {
    // A throw fails the test that waits on it, not the whole run.
    try {
      joined.set_value(join_share(invite, {}, [] {}));
    } catch (...) {
      joined.set_exception(std::current_exception());
    }
  });
}

}  // namespace velbrin::share_engine::testing
