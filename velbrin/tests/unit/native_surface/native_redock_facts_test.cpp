/*
 * Checks how the redock logic reads the app: where a session is shown, which pane has focus in a
 * window, and a bundle of facts combining window records, lifecycle and the probe's request. All
 * tests start from the same two-window app and change one thing at a time, such as clearing the
 * focused group or erasing a window. They establish that a recorded window id is not enough by
 * itself; the window's state must still exist.
 */
#include "native_surface/redock_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"

namespace velbrin::native_surface {
namespace {

using dock::PaneId;
using runtime::WindowId;

const WindowId kMain{1};
const WindowId kDetached{2};

// The main window shows panes 3 and 4 (4 active, its group focused); the detached window 7.
app::App windows() {
  app::App app;
  // The recorded id is kept apart from the window states, which lets the last test close the
  // window while the record remains.
  app.main_window = kMain;
  runtime::WindowState& main = app.window_states[kMain];
  // A new window's dock already has a focused group, which is why the optional can be dereferenced
  // before any tab exists.
  main.dock.insert_tab(*main.dock.focused, 0, PaneId{3});
  main.dock.insert_tab(*main.dock.focused, 1, PaneId{4});
  runtime::WindowState& detached = app.window_states[kDetached];
  // The kind, not the id, is what makes the facts treat this window as detached.
  detached.kind = runtime::WindowKind::Detached;
  detached.dock.insert_tab(*detached.dock.focused, 0, PaneId{7});
  return app;
}

TEST(RedockFactsTest, ASessionResolvesByTheWindowThatShowsIt) {
  const app::App app = windows();
  struct Case {
    std::string name;
    WindowId window;
    PaneId session;
    SessionTargetResolution resolution;
  };
  // Pane 7 is Missing from the main window although it exists elsewhere, so resolution looks at
  // the named window alone. Pane 3 shares the focused group with pane 4 but is not its active tab,
  // hence Background.
  const std::vector<Case> cases{
      {"focused in its window", kMain, PaneId{4}, SessionTargetResolution::Focused},
      {"a background tab", kMain, PaneId{3}, SessionTargetResolution::Background},
      {"shown by another window", kMain, PaneId{7}, SessionTargetResolution::Missing},
      {"shown nowhere", kMain, PaneId{9}, SessionTargetResolution::Missing},
      {"the detached window's one pane", kDetached, PaneId{7}, SessionTargetResolution::Focused},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolve_session_target(app, c.window, c.session), c.resolution) << c.name;
}

TEST(RedockFactsTest, TheFocusedPaneIsTheActiveTabOfTheFocusedGroup) {
  app::App app = windows();
  EXPECT_EQ(focused_pane_of_window(app, kMain), PaneId{4});
  // An unknown window gives no pane instead of an error.
  EXPECT_EQ(focused_pane_of_window(app, WindowId{9}), std::nullopt);
  // The tabs are still there, but without a focused group there is no focused pane to report.
  app.window_states[kMain].dock.focused.reset();
  EXPECT_EQ(focused_pane_of_window(app, kMain), std::nullopt);
}

TEST(RedockFactsTest, FactsNameTheOpenMainWindowAndWhatDetachedWindowsHold) {
  app::App app = windows();
  app.probe_transition_requested = true;
  RedockFacts facts = redock_facts(app, app, true);
  EXPECT_EQ(facts.main_window, kMain);
  EXPECT_TRUE(facts.lifecycle_active);
  EXPECT_TRUE(facts.probe_transition_requested);
  EXPECT_EQ(facts.detached_panes(kDetached), std::vector{PaneId{7}});
  EXPECT_EQ(facts.detached_panes(kMain), std::nullopt) << "the main window is not detached";

  // Removes the window's state while app.main_window still holds its id.
  app.window_states.erase(kMain);
  // The facts are built again because the main window is looked up when they are made.
  facts = redock_facts(app, app, false);
  EXPECT_EQ(facts.main_window, std::nullopt) << "recorded but closed";
}

}  // namespace
}  // namespace velbrin::native_surface
