#pragma once

// Reading files dropped on a joined pane into memory for the relay: regular files only, each
// within the transfer limit, under a name that is safe on the receiving side.

#include <filesystem>
#include <string>
#include <vector>

#include "base/expected.h"
#include "live_share/relay_handle.h"

namespace velbrin::live_share {

// In input order; the first failure ends the run and nothing is kept.
expected<std::vector<AttachmentUpload>, std::string> stage_share_attachments(
    const std::vector<std::filesystem::path>& files);

}  // namespace velbrin::live_share
