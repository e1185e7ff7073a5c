/*
 * Checks which part of a pane is tinted as the landing place of a dragged tab. Each case opens a
 * fresh main window with two tabs in one group, then stores a drop target as the window's preview,
 * and the zone is asked for by pane.
 */
#include "view/drop_zone.h"

#include <gtest/gtest.h>

#include "app/window_handlers.h"

namespace velbrin::view {
namespace {

using dock::NodeId;
using dock::PaneId;

TEST(DropZone, TheShownPaneOfTheTargetGroupTintsTheSideTheDropWouldTake) {
  struct Case {
    dock::DropTarget target;
    RelativeRect zone;
  };
  // Zones read as x, y, width and height in fractions of the pane: a right split starts at 0.5 and
  // is 0.5 wide, while a drop into tabs covers it all.
  const std::vector<Case> cases{
      {dock::DropSplit{dock::SplitDirection::Left}, {0, 0, 0.5f, 1}},
      {dock::DropSplit{dock::SplitDirection::Right}, {0.5f, 0, 0.5f, 1}},
      {dock::DropSplit{dock::SplitDirection::Up}, {0, 0, 1, 0.5f}},
      {dock::DropSplit{dock::SplitDirection::Down}, {0, 0.5f, 1, 0.5f}},
      {dock::DropIntoTabs{1}, {0, 0, 1, 1}},
  };
  const app::WindowId window{4001};
  for (const Case& test : cases) {
    app::App app;
    app::handle_window_opened(app, app::WindowOpened{std::nullopt, window, app::WindowKind::Main});
    auto& tree = app.window_states.at(window).dock;
    tree.insert_tab(tree.root, 0, PaneId{7});
    tree.insert_tab(tree.root, 1, PaneId{8});  // shown
    EXPECT_EQ(pane_drop_zone(app, PaneId{8}), std::nullopt) << "no drag, no zone";
    app.window_states.at(window).drop_preview = app::DropPreview{tree.root, test.target};
    EXPECT_EQ(pane_drop_zone(app, PaneId{8}), test.zone);
    EXPECT_EQ(pane_drop_zone(app, PaneId{7}), std::nullopt) << "a hidden tab draws nothing";
  }
}

}  // namespace
}  // namespace velbrin::view
