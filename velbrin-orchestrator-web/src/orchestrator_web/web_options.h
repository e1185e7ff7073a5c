#pragma once
// How a web host is configured: read from name/value pairs, never from the executable's own
// command line (the desktop passes an empty list and so always takes the defaults).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"

namespace velbrin::orchestrator_web {

// Far more than one browser opens, few enough to leave the desktop its descriptors.
inline constexpr std::size_t kMaxWebConnections = 64;
// Long enough for a browser to start on a busy machine, short enough that an address nobody
// opened soon stops working.
inline constexpr std::chrono::milliseconds kStartCodeLifetime{60'000};

struct WebHostOptions {
  std::filesystem::path registry_root;
  std::optional<std::string> bound_manager_id;  // none: every Orchestrator of the registry
  std::optional<std::filesystem::path> projects_file;
  std::uint16_t port = 0;  // 0: the system chooses
  // The desktop's session host descriptor folder; none: the application's data folder. Never
  // read from the argument list.
  std::optional<std::filesystem::path> session_host_dir;
  // Connections held at once, fewer when the descriptor limit leaves less room; and how long a
  // start code may wait for its page. Neither is read from the argument list.
  std::size_t max_connections = kMaxWebConnections;
  std::chrono::milliseconds start_code_lifetime = kStartCodeLifetime;
  // Where the pages that open the workbench in the browser are written; none: "workbench" in the
  // application's cache folder. Never read from the argument list.
  std::optional<std::filesystem::path> launch_dir;
};

// The failure is one of the fixed sentences users see.
expected<WebHostOptions, std::string> parse_orchestrator_web_options(
    const std::vector<std::string>& arguments);

}  // namespace velbrin::orchestrator_web
