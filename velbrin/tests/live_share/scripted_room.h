#pragma once

// A room played by the test on a scripted broker: it answers a joiner's join as it is told and
// seals the host's frames itself, so the joiner engine can be led into any answer.

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>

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

// The joined session the application would hold, joined on a thread of its own so that the test
// can play the broker meanwhile; going out of scope waits for the join to end. Not std::async: its
// task setter sets off GCC 12's false -Wfree-nonheap-object on this outcome type.
class BackgroundJoin {
 public:
  using Joined = expected<std::unique_ptr<JoinedShare>, std::string>;

  explicit BackgroundJoin(const relay::Invite& invite);
  template <class Rep, class Period>
  std::future_status wait_for(const std::chrono::duration<Rep, Period>& patience) const {
    return joined_.wait_for(patience);
  }
  Joined get() { return joined_.get(); }

 private:
  std::future<Joined> joined_;
  std::jthread thread_;  // after the future: joined before it goes
};

inline BackgroundJoin join_in_background(const relay::Invite& invite) { return BackgroundJoin(invite); }

}  // namespace velbrin::share_engine::testing
