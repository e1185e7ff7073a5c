#pragma once

// The launcher: the overlay of a window from which agent sessions start. Only its open state is
// kept here; launching from it closes it.

#include <cstdint>
#include <optional>
#include <string>

namespace velbrin::app {

enum class LauncherKind : std::uint8_t { Recent = 0, New = 1 };

struct LauncherOverlay {
  std::optional<std::string> expanded_project;
  std::optional<std::string> expanded_location;
  std::optional<LauncherKind> visible;  // absent while closed

  // Closing a closed launcher changes nothing.
  void close() {
    visible.reset();
    expanded_project.reset();
    expanded_location.reset();
  }
  bool shown() const { return visible.has_value(); }
  friend bool operator==(const LauncherOverlay&, const LauncherOverlay&) = default;
};

}  // namespace velbrin::app
