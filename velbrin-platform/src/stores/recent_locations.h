/*
 * Declares the record of one agent start and the functions that parse, render, load, save and edit
 * the stored list of them.
 */
#pragma once

// The last places an agent was started (recent_locations.json, at most 10, newest first).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "projects/project_target.h"

namespace velbrin::stores {

// Recording and forgetting match entries by target and path alone, whereas operator== compares all
// four members.
struct RecentLocation {
  projects::ProjectTarget target;
  std::string path;
  std::string agent;
  std::int64_t ts_ms = 0;
  friend bool operator==(const RecentLocation&, const RecentLocation&) = default;
};

// Applied when loading and when recording; saving does not enforce it.
inline constexpr std::size_t kRecentLocationCap = 10;

strict_json::JsonResult<std::vector<RecentLocation>> parse_recent_locations(std::string_view text);
std::optional<std::string> render_recent_locations(const std::vector<RecentLocation>& entries);

std::optional<std::filesystem::path> recent_locations_path();
std::vector<RecentLocation> load_recent_locations(const std::optional<std::filesystem::path>& path);
// Writes the entries as given, without sorting or capping them. Does nothing without a path.
void save_recent_locations(const std::optional<std::filesystem::path>& path,
                           const std::vector<RecentLocation>& entries);
void record_recent_location(const std::optional<std::filesystem::path>& path, const RecentLocation& entry);
void forget_recent_location(const std::optional<std::filesystem::path>& path,
                            const projects::ProjectTarget& target, const std::string& folder);

}  // namespace velbrin::stores
