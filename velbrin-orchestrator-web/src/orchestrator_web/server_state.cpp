/*
 * Holds the start-up and shared pieces of the host state: the permit count, the random key and the
 * filling of WebServerState. The key is stored only inside the expected authorization text, and
 * `access_key` cuts it out again.
 */
#include "orchestrator_web/server_state.h"

#include <sys/random.h>

#include <array>
#include <cerrno>

#include "app_paths/app_paths.h"

namespace velbrin::orchestrator_web {

// A failed exchange reloads `free`, so the loop tests the current count again. When two callers
// race for the last permit, the loser sees 0 and gets false; the count never drops below zero
// here.
bool CommandPermits::try_take() {
  int free = free_.load();
  while (free > 0) {
    if (free_.compare_exchange_weak(free, free - 1)) return true;
  }
  return false;
}

expected<std::string, std::string> new_access_key() {
  std::array<unsigned char, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t count = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    // A signal may interrupt the call, and a short read is possible, so the loop goes on until all
    // 32 bytes are filled.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return fail(std::string("Could not create a local access key."));
    filled += static_cast<std::size_t>(count);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(64);
  for (const unsigned char byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0f]);
  }
  return text;
}

void init_web_server_state(WebServerState& state, const WebHostOptions& options, std::string address,
                           std::string_view key) {
  state.registry_root = options.registry_root;
  state.bound_manager_id = options.bound_manager_id;
  state.projects_file = options.projects_file;
  state.start_code_lifetime = options.start_code_lifetime;
  state.session_host_dir = options.session_host_dir;
  state.launch_dir = options.launch_dir;
  // The default folders are needed only where an option left one unset.
  if (!state.session_host_dir || !state.launch_dir) ensure_app_paths();
  if (!state.session_host_dir) state.session_host_dir = app_paths().data_dir;
  if (!state.launch_dir && app_paths().cache_dir) state.launch_dir = *app_paths().cache_dir / "workbench";
  state.expected_origin = "http://" + address;
  state.expected_authorization = "Bearer " + std::string(key);
  // Moved last, since the origin above is built from it.
  state.address = std::move(address);
}

// The view points into `state`, which must be initialised first and outlive it.
std::string_view access_key(const WebServerState& state) {
  return std::string_view(state.expected_authorization).substr(std::string_view("Bearer ").size());
}

}  // namespace velbrin::orchestrator_web
