#pragma once

// Files the user asked to open: the "Open this file?" confirmation and clicked file names that
// are searched for in the project folder.

#include <cstdint>
#include <string>

#include "app/ids.h"
#include "app/launch_records.h"
#include "pathlink/link_target.h"

namespace velbrin::app {

inline constexpr std::uint16_t kOpenFileRemote = 1u << 0;

struct PendingOpenFile {
  std::string title;
  std::string message;
  std::uint16_t flags = 0;  // kOpenFileRemote
  float scale = 1.0f;       // passed on to the remote open
  AgentLocation target;
  std::string path;
  WindowId window;
  friend bool operator==(const PendingOpenFile&, const PendingOpenFile&) = default;
};

// Where a clicked file name resolves: the pane's local folder, its remote folder, or deferred
// to the Live Share host that owns the files.
using FileLinkContext = pathlink::LinkContext;

}  // namespace velbrin::app
