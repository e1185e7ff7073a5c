#pragma once

// The dock: tabs, groups, dividers, drags and moving panes between windows, with what the panes ask
// of it. Each variant keeps its catalogue number (message_catalogue.h).

#include "panes/dock_requests.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::workspace {

struct OpenNewTab {
  static constexpr std::uint16_t kNumber = 72;
  friend bool operator==(const OpenNewTab&, const OpenNewTab&) = default;
};
struct SidePanelSplitterPressed {
  static constexpr std::uint16_t kNumber = 113;
  friend bool operator==(const SidePanelSplitterPressed&, const SidePanelSplitterPressed&) = default;
};
struct SidePanelWidthAuto {
  static constexpr std::uint16_t kNumber = 114;
  friend bool operator==(const SidePanelWidthAuto&, const SidePanelWidthAuto&) = default;
};
struct SplitDividerPressed {
  static constexpr std::uint16_t kNumber = 115;
  runtime::WindowId window;
  dock::NodeId split;
  std::uint64_t divider = 0;
  friend bool operator==(const SplitDividerPressed&, const SplitDividerPressed&) = default;
};
struct DragMoved {
  static constexpr std::uint16_t kNumber = 303;
  runtime::WindowId window;
  float x = 0;
  float y = 0;
  friend bool operator==(const DragMoved&, const DragMoved&) = default;
};
struct PointerGrabsReleased {
  static constexpr std::uint16_t kNumber = 304;
  friend bool operator==(const PointerGrabsReleased&, const PointerGrabsReleased&) = default;
};
struct DragReleased {
  static constexpr std::uint16_t kNumber = 305;
  friend bool operator==(const DragReleased&, const DragReleased&) = default;
};
// The answer to the question before a pane with a running program closes.
struct PaneCloseAnswered {
  static constexpr std::uint16_t kNumber = 336;
  bool close = false;
  friend bool operator==(const PaneCloseAnswered&, const PaneCloseAnswered&) = default;
};

// The family's variants, in catalogue order.
using DockMessages =
    runtime::MessageTypeList<panes::CloseTab, OpenNewTab, SidePanelSplitterPressed, SidePanelWidthAuto,
                             SplitDividerPressed, panes::DockBackRequested, panes::TabPressed,
                             panes::TabGroupPressed, DragMoved, PointerGrabsReleased, DragReleased,
                             PaneCloseAnswered>;

}  // namespace velbrin::workspace
