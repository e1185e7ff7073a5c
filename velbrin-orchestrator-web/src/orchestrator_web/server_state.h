#pragma once
// What every request of one running host sees. Built once at start and never changed; the
// command permits, the start codes, the ticket stores and the read memo are the only moving parts.

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "base/expected.h"
#include "manager_context/context_import.h"
#include "manager_read/read_answer_memo.h"
#include "manager_storage/execution_preview.h"
#include "orchestrator_web/catalog_tickets.h"
#include "orchestrator_web/creation_tickets.h"
#include "orchestrator_web/preview_stores.h"
#include "orchestrator_web/start_codes.h"
#include "orchestrator_web/web_options.h"

namespace velbrin::orchestrator_web {

// At most this many API commands are in progress at once; there is no queue.
inline constexpr int kCommandPermits = 4;

class CommandPermits {
 public:
  // Takes one permit without waiting.
  bool try_take();
  void give_back() { free_.fetch_add(1); }
  int free_count() const { return free_.load(); }

 private:
  std::atomic<int> free_{kCommandPermits};
};

struct WebServerState {
  std::filesystem::path registry_root;
  std::optional<std::string> bound_manager_id;
  std::optional<std::filesystem::path> projects_file;
  std::string address;                 // "127.0.0.1:<port>"
  std::string expected_origin;         // "http://" + address
  std::string expected_authorization;  // "Bearer " + key; never logged
  CommandPermits command_permits;
  // Exchanged once each for the key by the page the desktop opens.
  StartCodes start_codes;
  std::chrono::milliseconds start_code_lifetime = kStartCodeLifetime;
  CatalogTickets catalog_tickets;
  CreationTickets creation_tickets;
  PreviewStore<manager::ExecutionTicket> execution_previews;
  PreviewStore<manager::ContextPreview> context_previews;
  // What "read" keeps between reads; every read still reads the Manager's files again.
  manager::ManagerReadMemo read_memo;
  // Where the desktop's session host descriptor is looked for; none when there is no data folder.
  std::optional<std::filesystem::path> session_host_dir;
  // Where the pages that open the workbench go; none when there is no cache folder.
  std::optional<std::filesystem::path> launch_dir;
};

// A host bound to one Orchestrator refuses commands naming another.
inline bool outside_scope(const WebServerState& state, std::string_view manager_id) {
  return state.bound_manager_id && *state.bound_manager_id != manager_id;
}

// The 64 lowercase hexadecimal digits of 32 fresh random bytes.
expected<std::string, std::string> new_access_key();

void init_web_server_state(WebServerState& state, const WebHostOptions& options, std::string address,
                           std::string_view key);

// The key the start codes are exchanged for.
std::string_view access_key(const WebServerState& state);

}  // namespace velbrin::orchestrator_web
