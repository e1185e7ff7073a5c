#pragma once

// The lines of workbench.sexpr: a version line, the side panel's width mode and width, and one
// "center" line carrying the main window's layout text. The reader accepts comments, blank lines,
// unknown lines and the width line of older files; what the lines ask for is worked out here,
// applying it to a window is the application's business.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::dock {

// Larger files are not layouts this program wrote; they are refused before they are read.
inline constexpr std::size_t kMaxWorkbenchBytes = 1 << 20;

struct WorkbenchRegion {
  std::string name;  // left, right, center or bottom
  std::string value;
  friend bool operator==(const WorkbenchRegion&, const WorkbenchRegion&) = default;
};

// A number line's outcome: absent when no such line, else the last line's value or failure.
using NumberLine = std::optional<std::optional<float>>;

struct WorkbenchLines {
  std::optional<std::string> mode;
  NumberLine side_panel_px;
  NumberLine legacy_px;
  std::vector<WorkbenchRegion> regions;  // file order
};

WorkbenchLines read_workbench_lines(std::string_view text);

// The side panel mode a file asks for: automatic, or a custom width in 180..480.
struct SidebarRequest {
  bool automatic = false;
  float width = 250;
  friend bool operator==(const SidebarRequest&, const SidebarRequest&) = default;
};

// None when the file leaves the window's mode as it is.
std::optional<SidebarRequest> requested_sidebar(const WorkbenchLines& lines);

// The whole file for a window's mode, stored custom width and layout text.
std::string workbench_text(bool automatic, float custom_width, std::string_view layout_text);

// The layout text of a "center" line's value, taken back through the layout document.
std::optional<std::string> region_layout_text(std::string_view value);

}  // namespace velbrin::dock
