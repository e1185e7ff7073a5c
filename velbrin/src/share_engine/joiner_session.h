#pragma once

// The joiner's side of a room: entering it with an invite, rebuilding the host's terminal from
// the sealed bootstrap snapshot, then following the live stream and sending typed input.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/expected.h"
#include "relay/invite.h"
#include "session/terminal.h"
#include "share_engine/broker_connection.h"
#include "share_engine/mirrored_output.h"
#include "share_engine/relay_handle.h"

namespace velbrin::share_engine {

struct JoinerBootstrap {
  std::shared_ptr<session::Terminal> terminal;
  share_state::JoinedSessionMetadata metadata;
  relay::RouteSequenceMap received_routes;
  relay::ShareId snapshot_id;
  std::uint64_t terminal_sequence = 0;
};

struct JoinedRoom {
  BrokerConnection connection;
  JoinerSealContext seal;
  JoinerBootstrap bootstrap;
  RouteSequenceTable sent_routes;
  std::uint32_t attachment_window = 1;  // chunks in flight per transfer, from join_ok
};

// Connects, joins with the invite's token, bootstraps and acknowledges the snapshot.
expected<JoinedRoom, std::string> join_share_room(const relay::Invite& invite, SharedWakeup wakeup = {});

inline constexpr std::chrono::seconds kBootstrapTimeLimit{60};
// A broker that passes on nothing from the host for this long (only pings, or a message that never
// completes) holds the joiner no longer: the same wait as for the join's answer.
inline constexpr std::chrono::seconds kBootstrapStallLimit = kHandshakeTimeout;

// Waits for this joiner's snapshot and rebuilds the terminal from it (refreshing `existing` in
// place when given); session metadata that arrives meanwhile is kept. The whole bootstrap, the
// import included, has `time_limit` from the call, and each of the host's frames must follow the
// join or the one before within kBootstrapStallLimit. A `keep_waiting` that says no ends the wait
// as a time-out.
expected<JoinerBootstrap, std::string> bootstrap_joiner_terminal(
    BrokerConnection& connection, const JoinerSealContext& joiner,
    std::shared_ptr<session::Terminal> existing = {},
    std::chrono::steady_clock::duration time_limit = kBootstrapTimeLimit,
    const KeepWaiting& keep_waiting = {});

struct JoinerSessionInputs {
  JoinedRoom room;
  relay::Invite invite;  // to enter the room again after a broken connection
  RelayHandle handle;
  RelayInputQueue input;
  SharedWakeup wakeup;
  std::filesystem::path download_folder;  // where files fetched from the host are stored
  TerminalRedrawHook terminal_redraw;     // may be empty
  // Set when the host's metadata changed, for the application to rebuild its session rows; may
  // be empty.
  std::shared_ptr<std::atomic<bool>> metadata_changed;
};

// Follows the room until the user leaves or the room is lost, rejoining after a broken
// connection; the reason is left as the relay state's Disconnected status.
void run_share_joiner(JoinerSessionInputs inputs);

}  // namespace velbrin::share_engine
