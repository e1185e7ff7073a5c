#pragma once

// Live Share's slice of the application state: the share and join dialogs with the recent
// sessions the join dialog lists, and the files waiting to go to the hosts of joined panes.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app_boot/boot_records.h"
#include "relay/secure_memory.h"
#include "runtime/ids.h"
#include "runtime/message_records.h"
#include "share_engine/attachment_source.h"
#include "stores/recent_live_shares.h"

namespace velbrin::live_share {

// Set to give up a room creation in flight: the job then drops the room it made.
using AbortFlag = std::shared_ptr<std::atomic<bool>>;

struct ShareDialog {
  std::uint64_t pane_slot = 0;
  bool connecting = false;  // a room creation runs
  std::string label;
  std::vector<runtime::ServerOption> servers;  // zero or one entry
  std::string custom_url;
  std::optional<runtime::ServerOption> selected_server;
  std::optional<std::string> error;
  std::optional<std::chrono::steady_clock::time_point> connect_started;
  runtime::WindowId window;
  std::uint64_t generation = 0;  // this dialog and its connect attempt; never 0
  bool use_other_server = false;
  AbortFlag task;
};

enum class RecentShareState : std::uint8_t {
  Checking,
  Available,
  Connected,
  Unavailable,
  Undetermined,
  Joining
};

struct RecentShareStatus {
  RecentShareState state = RecentShareState::Checking;
  std::string reason;  // for Unavailable and Undetermined
  friend bool operator==(const RecentShareStatus&, const RecentShareStatus&) = default;
};

// One recent session of the join dialog; its record's room_id names it.
struct RecentShareRow {
  RecentShareStatus status;
  stores::RecentLiveShare record;
};

struct JoinDialog {
  bool connecting = false;           // a join runs
  std::string invite_text;           // the invite input's content
  relay::SecretText pending_invite;  // the canonical invite of the join in progress
  std::vector<RecentShareRow> rows;
  std::optional<std::string> joining_room;  // the recent session being joined, if any
  std::optional<std::string> error;
  std::optional<std::chrono::steady_clock::time_point> connect_started;
  bool invites_kept_in_memory = false;  // no credential store answers: saved invites end with the program
  runtime::WindowId window;             // where the joined pane goes
  std::uint64_t generation = 0;         // this dialog instance; never 0
  AbortFlag task;
};

struct LiveShareState {
  std::optional<ShareDialog> share_dialog;
  std::uint64_t share_dialog_counter = 0;
  std::optional<JoinDialog> join_dialog;
  std::uint64_t join_dialog_counter = 0;
  // Files dropped on or pasted into joined panes, by (pane, join): batches wait here and go to
  // the host one after another; the front one is being read or sent.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::deque<std::vector<share_engine::AttachmentSource>>>
      attachment_queues;
  // Filled by application boot: the recent sessions' store (none without its folder), the relay
  // and whether plain connections to loopback brokers are allowed.
  std::optional<std::filesystem::path> recent_live_share_store;
  std::optional<app_boot::RelayUrl> relay_url;
  bool allow_insecure_loopback = false;
};

}  // namespace velbrin::live_share
