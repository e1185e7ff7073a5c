#pragma once

// The last agent sessions run in catalog projects (recent_sessions.json, at most 12, newest
// first).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "projects/catalog.h"
#include "strict_json/strict_json.h"

namespace velbrin::stores {

struct RecentLaunch {
  std::optional<std::string> project_id;
  std::string project_name;
  std::string agent;
  std::string session_id;
  std::string title;
  std::int64_t ts_ms = 0;
  std::optional<std::string> name;
  std::optional<std::string> ai_title;
  std::optional<std::string> task;
  std::optional<std::uint64_t> context_used;
  std::optional<std::uint64_t> context_limit;
  friend bool operator==(const RecentLaunch&, const RecentLaunch&) = default;
};

inline constexpr std::size_t kRecentLaunchCap = 12;

strict_json::JsonResult<std::vector<RecentLaunch>> parse_recent_launches(std::string_view text);
std::optional<std::string> render_recent_launches(const std::vector<RecentLaunch>& entries);

std::optional<std::filesystem::path> recent_store_path();
std::vector<RecentLaunch> load_recent_launches(const std::optional<std::filesystem::path>& path);
// Returns whether the file was written (false without a path, or when writing failed; logged).
bool save_recent_launches(const std::optional<std::filesystem::path>& path,
                          const std::vector<RecentLaunch>& entries);
void add_recent_launch(const std::optional<std::filesystem::path>& path, const RecentLaunch& entry);
void retitle_recent_launches(const std::optional<std::filesystem::path>& path);
// Drops the launches `matches` picks and saves what is left. Returns false only when there was
// something to drop and the file could not be written; the file is then left as it was.
bool forget_recent_launches(const std::optional<std::filesystem::path>& path,
                            const std::function<bool(const RecentLaunch&)>& matches);
void fill_recent_launch_project_ids(const std::optional<std::filesystem::path>& path,
                                    const std::vector<projects::CatalogProject>& projects);

}  // namespace velbrin::stores
