#pragma once

// A room played by the test on a scripted broker: it answers a joiner's join as it is told and
// seals the host's frames itself, so the joiner engine can be led into any answer.

#include <cstdint>
#include <future>
#include <memory>

#include "relay/invite.h"
#include "scripted_broker.h"
#include "share_engine/broker_connection.h"
#include "share_engine/joined_share.h"

namespace velbrin::share_engine::testing {

struct ScriptedRoom {
  ScriptedRoom();

  relay::control::JoinOk join_ok(std::uint32_t window = 8) const { return {{sid, client_id, window}}; }
  // Reads the joiner's join, checks that it names this room, and answers with `answer`.
  void answer_join(ScriptedPeer& peer, const relay::ControlWireV1& answer) const;
  // The host's description and a snapshot of a 20 x 4 terminal that shows `text`.
  void send_bootstrap(ScriptedPeer& peer, const std::string& text);
  // A whole entry: join_ok, then the bootstrap; waits for the joiner's acknowledgement.
  void admit(ScriptedPeer& peer, const std::string& text = "hello");
  std::vector<std::uint8_t> sealed(const relay::RouteMetadata& route, const relay::SealedPayload& payload);

  ScriptedBroker broker;
  relay::Invite invite;
  relay::ShareId sid;
  relay::ShareId client_id;
  RouteSequenceTable host_routes;
};

// The joined session the application would hold, joined on another thread so that the test can
// play the broker meanwhile.
std::future<expected<std::unique_ptr<JoinedShare>, std::string>> join_in_background(
    const relay::Invite& invite);

}  // namespace velbrin::share_engine::testing
