#pragma once

// Files the user asked to open: the "Open this file?" confirmation and clicked file names that
// are searched for in the project folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pathlink/link_target.h"
#include "projects/project_target.h"
#include "runtime/ids.h"

namespace velbrin::runtime {

inline constexpr std::uint16_t kOpenFileRemote = 1u << 0;

struct PendingOpenFile {
  std::string title;
  std::string message;
  std::uint16_t flags = 0;  // kOpenFileRemote
  float scale = 1.0f;       // passed on to the remote open
  projects::ProjectTarget target;
  std::string path;
  WindowId window;
  friend bool operator==(const PendingOpenFile&, const PendingOpenFile&) = default;
};

// Files a project search found for a clicked name, waiting for the user to pick one. The list
// is drawn at `position` in `window`, the window whose pane was clicked.
struct FileLinkChoice {
  std::vector<std::string> candidates;
  pathlink::LinkContext context;
  Point position;
  bool share = false;
  std::optional<WindowId> window;
  friend bool operator==(const FileLinkChoice&, const FileLinkChoice&) = default;
};

// Where a clicked file name resolves: the pane's local folder, its remote folder, or deferred
// to the Live Share host that owns the files.
using FileLinkContext = pathlink::LinkContext;

}  // namespace velbrin::runtime
