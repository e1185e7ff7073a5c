#pragma once

// One-time copy of the user's files from the earlier product's folders: only entries missing at
// the destination are copied; nothing is moved, deleted or overwritten, so it runs at every start.

#include <filesystem>
#include <span>
#include <string_view>

#include "app_paths/app_paths.h"
#include "base/io_error.h"

namespace velbrin::legacy_copy {

inline constexpr std::string_view kLegacyConfigEntries[] = {"config.toml", "projects.toml", "providers.toml",
                                                            "themes"};
inline constexpr std::string_view kLegacyDataEntries[] = {"hidden_common_prompts.json",
                                                          "scheduled_inputs.json",
                                                          "launch_config.json",
                                                          "mru.txt",
                                                          "recent_locations.json",
                                                          "recent_sessions.json",
                                                          "sessions",
                                                          "testloop_hints.json",
                                                          "workbench.sexpr"};

// Copies the legacy configuration and data entries (not in isolated mode). Never fails; a failed
// entry is logged and skipped.
void migrate_legacy_files();
void migrate_legacy_files(const AppPaths& paths);

void migrate_legacy_entries(const std::filesystem::path& source, const std::filesystem::path& destination,
                            std::span<const std::string_view> names);

// Copies a file or a folder tree when nothing exists at the destination yet; a missing source
// is a success that does nothing.
expected<void, IoError> copy_if_absent(const std::filesystem::path& source,
                                       const std::filesystem::path& destination);

}  // namespace velbrin::legacy_copy
