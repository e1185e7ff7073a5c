#pragma once

// The live status of one agent session: git facts of the project folder, what the agents'
// session store readers give, and the account's usage windows.

#include <optional>
#include <string>

#include "helper_wire/helper_request.h"
#include "http_fetch/http_types.h"
#include "project_view/opencode/opencode_store.h"

namespace velbrin::helper_program {

// Where the agents keep their files on this host, and the road to the usage services.
struct DockStatsPlaces {
  std::string home;
  std::optional<std::string> codex_home_variable;     // CODEX_HOME as found
  std::optional<std::string> claude_config_variable;  // CLAUDE_CONFIG_DIR as found
  project_view::OpenCodePaths opencode;
  http_fetch::HttpTransport fetch;
  // This process's environment, with the host's curl for the usage services.
  static DockStatsPlaces current();
};

helper_wire::DockStatsWire dock_stats(const helper_wire::request::DockStats& request,
                                      const DockStatsPlaces& places);

}  // namespace velbrin::helper_program
