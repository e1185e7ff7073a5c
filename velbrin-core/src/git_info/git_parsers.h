#pragma once

// Readers of git's own output: porcelain v2 status with branch headers, diff --shortstat, and
// the rev-parse folders that tell a linked worktree. They run nothing.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "helper_wire/wire_records.h"

namespace velbrin::git_info {

using helper_wire::GitInfoWire;
using helper_wire::WorktreeInfoWire;

// Branch, dirty, changed, staged, ahead and behind; insertions and deletions 0, no worktree.
GitInfoWire parse_porcelain_v2(std::string_view status);

// (insertions, deletions).
std::pair<std::uint32_t, std::uint32_t> parse_shortstat(std::string_view text);

// From the top-level folder, git folder and common git folder; none for the main work tree.
std::optional<WorktreeInfoWire> parse_worktree(std::string_view toplevel, std::string_view git_dir,
                                               std::string_view common_dir);

}  // namespace velbrin::git_info
