#pragma once

// A rollout's first line (its session record) and the file's size in one record.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "project_view/codex/codex_rollout.h"

namespace velbrin::project_view {

struct CodexRolloutHead {
  std::string id;
  std::filesystem::path path;  // as given
  CodexThreadOrigin origin;
  std::uint64_t size_bytes = 0;
  std::int64_t started_at_ms = 0;
  friend bool operator==(const CodexRolloutHead&, const CodexRolloutHead&) = default;
};

// None when the first line cannot be read or lacks an "id" or a UTC "timestamp".
std::optional<CodexRolloutHead> read_codex_rollout_head(const std::filesystem::path& rollout);

}  // namespace velbrin::project_view
