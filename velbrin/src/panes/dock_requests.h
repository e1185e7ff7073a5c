#pragma once

// What a pane's tab bar, its keys and its menu ask of the dock: a tab or a group chosen, a tab
// closed, a torn-off window's tabs taken back into the main window. The dock's family carries
// them; each keeps its catalogue number (message_catalogue.h).

#include "runtime/message_records.h"

namespace velbrin::panes {

struct CloseTab {
  static constexpr std::uint16_t kNumber = 71;
  runtime::WindowId window;
  dock::NodeId group;
  std::uint64_t position = 0;
  friend bool operator==(const CloseTab&, const CloseTab&) = default;
};
struct DockBackRequested {
  static constexpr std::uint16_t kNumber = 297;
  runtime::WindowId window;
  friend bool operator==(const DockBackRequested&, const DockBackRequested&) = default;
};
struct TabPressed {
  static constexpr std::uint16_t kNumber = 301;
  runtime::WindowId window;
  dock::NodeId group;
  std::uint64_t tab = 0;
  friend bool operator==(const TabPressed&, const TabPressed&) = default;
};
struct TabGroupPressed {
  static constexpr std::uint16_t kNumber = 302;
  runtime::WindowId window;
  dock::NodeId group;
  friend bool operator==(const TabGroupPressed&, const TabGroupPressed&) = default;
};

}  // namespace velbrin::panes
