#include "dock/workbench_text.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "base/unicode_text.h"
#include "dock/layout_io.h"

namespace velbrin::dock {
namespace {

constexpr float kDefaultWidth = 250;
constexpr float kMinWidth = 180;
constexpr float kMaxWidth = 480;
constexpr std::string_view kRegionNames[] = {"left", "right", "center", "bottom"};

float usable_width(std::optional<float> px) {
  if (!px || !std::isfinite(*px)) return kDefaultWidth;
  return std::clamp(*px, kMinWidth, kMaxWidth);
}

std::optional<std::string_view> after_prefix(std::string_view line, std::string_view prefix) {
  if (!line.starts_with(prefix)) return std::nullopt;
  return trim_unicode_white_space(line.substr(prefix.size()));
}

}  // namespace

WorkbenchLines read_workbench_lines(std::string_view text) {
  WorkbenchLines lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    line = trim_unicode_white_space(line.substr(0, line.find('#')));
    if (line.empty() || line == "version 4") continue;
    if (const auto mode = after_prefix(line, "side_panel_mode ")) {
      lines.mode = std::string(*mode);
    } else if (const auto px = after_prefix(line, "side_panel_px ")) {
      lines.side_panel_px = read_layout_float(*px);
    } else if (const auto legacy = after_prefix(line, "left_px ")) {
      lines.legacy_px = read_layout_float(*legacy);
    } else if (const std::size_t space = line.find(' '); space != std::string_view::npos) {
      const std::string_view name = line.substr(0, space);
      if (std::find(std::begin(kRegionNames), std::end(kRegionNames), name) != std::end(kRegionNames)) {
        lines.regions.push_back({std::string(name), std::string(line.substr(space + 1))});
      }
    }
  }
  return lines;
}

std::optional<SidebarRequest> requested_sidebar(const WorkbenchLines& lines) {
  std::optional<float> px;
  if (lines.side_panel_px && *lines.side_panel_px) {
    px = *lines.side_panel_px;
  } else if (lines.legacy_px && *lines.legacy_px) {
    px = *lines.legacy_px;
  }
  if (lines.mode == "auto") return SidebarRequest{true, kDefaultWidth};
  if (lines.mode == "custom" || px) return SidebarRequest{false, usable_width(px)};
  return std::nullopt;
}

std::string workbench_text(bool automatic, float custom_width, std::string_view layout_text) {
  const int width = automatic || !std::isfinite(custom_width)
                        ? static_cast<int>(kDefaultWidth)
                        : static_cast<int>(std::clamp(custom_width, kMinWidth, kMaxWidth));
  return fmt::format("version 4\nside_panel_mode {}\nside_panel_px {}\ncenter {}\n",
                     automatic ? "auto" : "custom", width, layout_text);
}

std::optional<std::string> region_layout_text(std::string_view value) {
  return find_tree_line(fmt::format("version 4\ntree {}", value));
}

}  // namespace velbrin::dock
