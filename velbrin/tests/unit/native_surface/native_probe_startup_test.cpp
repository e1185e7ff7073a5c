// The native pane probe's start-up: its profile is launched once per pane of its layout, the
// panes are arranged in the main window, a short launch goes on with what started, a profile
// that does not start ends the probe's transition, a detached probe tears its pane off, and only
// the probe's window is given a surface, with the probe's content.

#include <gtest/gtest.h>

#include "app/probe_launch.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "native_surface/probe_startup.h"
#include "native_surface/surface_lifecycle.h"
#include "runtime/dock_actions.h"
#include "vt/shared_screen.h"
#include "workspace/dock_shortcuts.h"

namespace velbrin::native_surface {
namespace {

// Differs from the 42 used for the newly opened window in the last test, so the two cannot be
// confused.
constexpr runtime::WindowId kMain{41};

// Starts at most `limit` sessions of the one profile it knows.
struct ProfilePanes : panes::PaneLifecycle {
  explicit ProfilePanes(runtime::PanesState& panes) : panes(panes) {}
  // A reference into the app's own pane state, so sessions started here are visible to the code
  // under test.
  runtime::PanesState& panes;
  // Three covers the largest layout, split tabs; a test lowers it to make a later launch fail.
  std::size_t limit = 3;
  std::vector<std::string> asked;
  // Gives no pane, so a launch that fell back to the default shell would dock nothing and fail the
  // counts.
  std::optional<dock::PaneId> start_default_shell(pane_state::GridSize) override { return std::nullopt; }
  std::optional<dock::PaneId> start_from_profile(std::string_view profile, pane_state::GridSize) override {
    // Recorded before the decision, so refused launches are counted too. With a limit of 1 the
    // first request makes the size 1 and succeeds; the second makes it 2 and is refused.
    asked.emplace_back(profile);
    if (profile != "probe" || asked.size() > limit) return std::nullopt;
    // Inserts a real pane with an 80 by 24 screen, whatever grid size was asked for, and returns
    // the new pane's id.
    return panes.panes.insert(
        {.label = "probe", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  }
  void close_session_of_pane(dock::PaneId) override {}
};

// An app at the point where the probe is about to launch. The app must be declared before the
// panes, because members are initialised in declaration order and the panes bind a reference to
// it.
struct Startup {
  app::App app;
  ProfilePanes panes{app};
  explicit Startup(NativeProbeConfig probe) {
    // Opening the window creates its state; the geometry change and the dock lookup below both
    // refer to that window.
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kMain, runtime::WindowKind::Main});
    app::handle_window_geometry(
        app, workspace::WindowGeometryChanged{kMain, element::Point{0, 0}, element::Size{1280, 800}});
    app.native_probe = std::move(probe);
    // Marks the launch as pending for the main window; launching is expected to clear it.
    app.pending_probe_launch = kMain;
  }
  // Uses at(), which throws if the window state is gone instead of quietly creating an empty one.
  const dock::DockTree& dock() const { return app.window_states.at(kMain).dock; }
};

// Always names the profile that ProfilePanes accepts; a test that wants a failing launch
// overwrites the name.
NativeProbeConfig probe(ProbeLayout layout, ProbeWindow window = ProbeWindow::Main) {
  NativeProbeConfig config;
  config.profile = "probe";
  config.layout = layout;
  config.window = window;
  return config;
}

// Compares requests, docked panes and dock groups separately, so a layout that starts the right
// sessions but arranges them wrongly still fails.
TEST(NativeProbeStartup, EachLayoutLaunchesItsSessionsIntoTheMainWindow) {
  struct Case {
    ProbeLayout layout;
    std::size_t limit;
    std::size_t asked;
    std::size_t docked;
    std::size_t groups;
  };
  // Split tabs with all sessions gives 3 panes in 2 groups, as two of them share a group as tabs.
  // With a limit of 1, the second request fails, no third is made, and the one started pane stays
  // docked: 2 asked, 1 docked, 1 group.
  for (const Case& c : {Case{ProbeLayout::Single, 3, 1, 1, 1}, Case{ProbeLayout::Split, 3, 2, 2, 2},
                        Case{ProbeLayout::SplitTabs, 3, 3, 3, 2}, Case{ProbeLayout::SplitTabs, 1, 2, 1, 1}}) {
    Startup s(probe(c.layout));
    s.panes.limit = c.limit;
    EXPECT_TRUE(
        app::launch_native_probe(s.app, s.app, s.app, app::window_content(s.app), s.panes, kMain).empty());
    EXPECT_FALSE(probe_launch_pending(s.app, kMain)) << "launched once";
    EXPECT_EQ(s.panes.asked.size(), c.asked) << "a third launch only after a second started";
    EXPECT_EQ(runtime::dock_pane_ids(s.dock()).size(), c.docked);
    EXPECT_EQ(s.dock().all_leaves().size(), c.groups);
  }
}

TEST(NativeProbeStartup, AProfileThatDoesNotStartEndsTheTransition) {
  NativeProbeConfig config = probe(ProbeLayout::Single, ProbeWindow::Detached);
  // ProfilePanes refuses any name but "probe", so the very first launch gives no pane.
  config.profile = "missing";
  config.transition = ProbeTransition::Redock;
  Startup s(config);
  // Set by hand so that the check for false below proves the launch cleared it.
  s.app.probe_transition_requested = true;
  EXPECT_TRUE(
      app::launch_native_probe(s.app, s.app, s.app, app::window_content(s.app), s.panes, kMain).empty());
  EXPECT_TRUE(runtime::dock_pane_ids(s.dock()).empty());
  EXPECT_FALSE(s.app.probe_transition_requested);
  // The configured transition is cleared as well as the request flag, so a window opening later
  // cannot ask for it again.
  EXPECT_EQ(s.app.native_probe->transition, ProbeTransition::None);
}

TEST(NativeProbeStartup, ADetachedProbeTearsItsPaneOffIntoAWindowThatMayHaveTheSurface) {
  Startup s(probe(ProbeLayout::Single, ProbeWindow::Detached));
  // The pane is docked and torn off within this one call; what remains is a single action that
  // opens the new window.
  const runtime::Task task =
      app::launch_native_probe(s.app, s.app, s.app, app::window_content(s.app), s.panes, kMain);
  EXPECT_TRUE(runtime::dock_pane_ids(s.dock()).empty()) << "the pane left the main window";
  // The size is asserted first because front() on an empty list is undefined.
  ASSERT_EQ(task.items.size(), 1u);
  const auto* open = std::get_if<runtime::ActionItem>(&task.items.front());
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(open->reply.has_value());
  // The action already carries the WindowOpened reply that follows the window's opening, so the
  // test can inspect it without a running window system.
  const auto* opened = open->reply->get_if<runtime::WindowOpened>();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->kind, runtime::WindowKind::Detached);
  // This flag sets the probe's own detached window apart from a tab torn off by hand; the next
  // test shows that a detached window without it gets no surface.
  EXPECT_TRUE(opened->native_surface_allowed);
  EXPECT_TRUE(opened->pane.has_value());
}

// Two answers are checked apart: whether the window belongs to the probe, and whether it asks for
// a surface. The portable probe's main window does the first but not the second.
TEST(NativeProbeStartup, OnlyTheProbesWindowAsksForASurfaceAndItShowsTheProbesContent) {
  constexpr runtime::WindowId kOther{42};
  struct Case {
    const char* name;
    ProbeWindow window;
    ProbeRenderer renderer;
    runtime::WindowKind kind;
    bool allowed;
    bool probe_window;
    bool asks;
  };
  for (const Case& c : {
           Case{"main probe, main window", ProbeWindow::Main, ProbeRenderer::Native,
                runtime::WindowKind::Main, false, true, true},
           Case{"detached probe, main window", ProbeWindow::Detached, ProbeRenderer::Native,
                runtime::WindowKind::Main, false, false, false},
           Case{"detached probe, its window", ProbeWindow::Detached, ProbeRenderer::Native,
                runtime::WindowKind::Detached, true, true, true},
           Case{"detached probe, a torn-off tab", ProbeWindow::Detached, ProbeRenderer::Native,
                runtime::WindowKind::Detached, false, false, false},
           Case{"portable probe", ProbeWindow::Main, ProbeRenderer::Portable, runtime::WindowKind::Main,
                false, true, false},
       }) {
    NativeProbeConfig config = probe(ProbeLayout::Single, c.window);
    config.renderer = c.renderer;
    // Set in every case, so the request flag can differ only through whether the opened window is
    // the probe's.
    config.transition = ProbeTransition::Redock;
    Startup s(config);
    const runtime::Task task =
        attach_native_surface_at_open(s.app, runtime::WindowOpened{std::nullopt, kOther, c.kind, c.allowed});
    ASSERT_EQ(task.items.size(), c.asks ? 1u : 0u) << c.name;
    EXPECT_EQ(s.app.probe_transition_requested, c.probe_window)
        << c.name << ": the probe's window opening asks for the transition";
    // Without a request the task is empty, and front() below must not be reached.
    if (!c.asks) continue;
    const auto* create = std::get_if<runtime::WindowActionItem>(&task.items.front());
    ASSERT_NE(create, nullptr) << c.name;
    EXPECT_EQ(create->action, (runtime::WindowAction{kOther, runtime::CreateNativeSurface{false}})) << c.name;
  }
}

}  // namespace
}  // namespace velbrin::native_surface
