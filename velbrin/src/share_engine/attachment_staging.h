#pragma once

// Reading what a joined pane sends into memory for the relay: regular files only, each file and
// pasted item within the transfer limit, under a name that is safe on the receiving side.

#include <filesystem>
#include <string>
#include <vector>

#include "base/expected.h"
#include "share_engine/attachment_source.h"
#include "share_engine/relay_handle.h"

namespace velbrin::share_engine {

// In input order; the first failure ends the run and nothing is kept.
expected<std::vector<AttachmentUpload>, std::string> stage_share_attachments(
    std::vector<AttachmentSource> sources);

}  // namespace velbrin::share_engine
