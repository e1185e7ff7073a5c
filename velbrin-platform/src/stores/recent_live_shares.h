#pragma once

// Live-share rooms joined before (recent_live_shares.json, at most 8, newest first). The
// invites themselves live in the secret store; results say which saved invites to drop.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "strict_json/strict_json.h"

namespace velbrin::stores {

struct RecentLiveShare {
  std::string room_id;
  std::string title;
  std::string tool;
  std::string project_path;
  std::string host_label;
  std::string broker_host;
  std::int64_t connected_at_ms = 0;
  friend bool operator==(const RecentLiveShare&, const RecentLiveShare&) = default;
};

inline constexpr std::size_t kRecentLiveShareCap = 8;

strict_json::JsonResult<std::vector<RecentLiveShare>> parse_recent_live_shares(std::string_view text);
std::optional<std::string> render_recent_live_shares(const std::vector<RecentLiveShare>& entries);

std::optional<std::filesystem::path> recent_live_shares_path();
std::vector<RecentLiveShare> load_recent_live_shares(const std::optional<std::filesystem::path>& path);
bool save_recent_live_shares(const std::optional<std::filesystem::path>& path,
                             const std::vector<RecentLiveShare>& entries);
// The room ids that dropped out, when the list was saved; absent when it was not.
std::optional<std::vector<std::string>> record_recent_live_share(
    const std::optional<std::filesystem::path>& path, const RecentLiveShare& share);
// True when nothing had to be written or the write succeeded.
bool forget_recent_live_share(const std::optional<std::filesystem::path>& path, const std::string& room_id);

}  // namespace velbrin::stores
