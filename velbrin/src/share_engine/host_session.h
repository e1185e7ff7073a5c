#pragma once

// The engine of one shared terminal: relays the terminal to the room, bootstraps joiners,
// writes their input into the session, answers the broker and carries out the application's
// sharing commands. It is the only user of the room's connection.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "job_threads/bounded_queue.h"
#include "pty_input/session_writer.h"
#include "session/terminal.h"
#include "share_engine/broker_connection.h"
#include "share_engine/host_transfer_jobs.h"
#include "share_state/guarded.h"
#include "share_state/state.h"

namespace velbrin::share_engine {

inline constexpr std::size_t kSharingCommandQueueCapacity = 8;
inline constexpr std::chrono::milliseconds kRelayCheckInterval{250};
inline constexpr std::chrono::seconds kKeepAliveInterval{20};

namespace sharing_command {
struct RevokeInvite {};
struct MetadataUpdate {
  relay::payload::SessionMetadata metadata;
};
struct StopSharing {};
}  // namespace sharing_command
using SharingCommand = std::variant<sharing_command::RevokeInvite, sharing_command::MetadataUpdate,
                                    sharing_command::StopSharing>;
using SharingCommandQueue = std::shared_ptr<job_threads::BoundedQueue<SharingCommand>>;

// What room creation hands to the host loop and a reconnect reuses.
struct HostRoomContext {
  relay::ShareId sid;
  relay::RoomKey room_key;
  relay::ShareToken resume_token;
  relay::BrokerUrl broker;
  bool allow_insecure_loopback = false;
  std::optional<std::string> label;
  std::string kind_name;
  std::uint64_t generation = 0;
  std::uint32_t attachment_window = 0;
};

using SharedSessionMetadata = std::shared_ptr<share_state::Guarded<relay::payload::SessionMetadata>>;

struct HostSessionInputs {
  BrokerConnection connection;
  HostRoomContext room;
  std::shared_ptr<session::Terminal> terminal;
  std::shared_ptr<session::SessionWriter> writer;
  SharedSessionMetadata metadata;
  session::HostRelaySender relay_sender;
  session::HostRelayReceiver relay_receiver;
  SharingCommandQueue commands;
  share_state::SharedSharingState sharing;
  HostSessionPlace place;                   // where joiners' attachments and fetched files live
  std::shared_ptr<std::atomic<bool>> bell;  // cleared by joiner input; may be absent
  SharedWakeup wakeup;                      // told of each broker message and relay event
};

// Runs until sharing ends; how it ended is the Ended status left in the sharing state.
void run_share_host(HostSessionInputs inputs);

// The session description joiners see, with the room's label and the session's kind.
expected<void, std::string> send_session_metadata(relay::payload::SessionMetadata metadata,
                                                  BrokerConnection& connection, RouteSequenceTable& table,
                                                  const HostRoomContext& room);

}  // namespace velbrin::share_engine
