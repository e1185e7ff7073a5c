#pragma once

// The Codex rollout a pane's own Codex writes. Codex keeps its session's rollout open while the
// session lasts, so the file its process holds open names the session, whatever other Codex
// sessions began in the same folder at about the same time.

#include <filesystem>
#include <optional>
#include <vector>

#include "project_view/codex/codex_rollout_head.h"

namespace velbrin::agents {

// Of `open_files`, the rollouts under `home`'s sessions folder that are no sub-agent's; the one
// begun last when there are several. None when the process holds none open.
std::optional<project_view::CodexRolloutHead> own_codex_rollout(
    const std::filesystem::path& home, const std::vector<std::filesystem::path>& open_files);

}  // namespace velbrin::agents
