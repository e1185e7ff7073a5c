#pragma once

// Opening a room for a terminal session: connect, host_open, the room key and invite, the host
// relay on the terminal, and the host engine started in the background.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/expected.h"
#include "share_engine/engine_thread.h"
#include "share_engine/host_session.h"
#include "share_state/state.h"

namespace velbrin::share_engine {

// The application's handle of one shared session. Dropping it stops sharing: StopSharing is
// queued, the queue closes and this share's relay is detached.
class ShareHandle {
 public:
  ShareHandle(SharingCommandQueue commands, std::shared_ptr<session::Terminal> terminal,
              share_state::SharedSharingState sharing, SharedSessionMetadata metadata,
              std::uint64_t generation, EngineThread engine);
  ShareHandle(const ShareHandle&) = delete;
  ~ShareHandle();

  const SharingCommandQueue& commands() const { return commands_; }
  const share_state::SharedSharingState& sharing() const { return sharing_; }
  const SharedSessionMetadata& metadata() const { return metadata_; }
  std::uint64_t generation() const { return generation_; }
  // Queues StopSharing and waits for the engine to finish.
  void stop_and_wait();
  // Queues StopSharing without waiting: the engine closes the room and returns.
  void request_stop() const;

 private:
  SharingCommandQueue commands_;
  std::shared_ptr<session::Terminal> terminal_;
  share_state::SharedSharingState sharing_;
  SharedSessionMetadata metadata_;
  std::uint64_t generation_ = 0;
  EngineThread engine_;
};

struct ShareRoomRequest {
  relay::payload::SessionMetadata metadata;
  std::string display_name;
  std::string kind_name;
  relay::BrokerUrl broker;
  bool allow_insecure_loopback = false;
  std::shared_ptr<session::Terminal> terminal;
  std::shared_ptr<session::SessionWriter> writer;
  share_state::RedrawHook redraw;
  HostSessionPlace place;
  std::shared_ptr<std::atomic<bool>> bell;
};

expected<std::unique_ptr<ShareHandle>, std::string> create_share_room(ShareRoomRequest request);

// The display name trimmed, cut to 128 bytes at a character boundary; none when empty.
std::optional<std::string> invite_label(std::string_view display_name);

expected<relay::Invite, std::string> build_share_invite(
    const relay::BrokerUrl& broker, const relay::ShareId& sid, const relay::ShareToken& token,
    const relay::RoomKey& key, std::optional<std::string> label, bool allow_insecure_loopback);

}  // namespace velbrin::share_engine
