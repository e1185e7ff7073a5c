// A tab torn off into a detached window and docked back, with real Qt windows on a private X
// server (the panes' GL surfaces need one): pointer events go into the window hosts, the application's
// messages, tasks and subscriptions run through the runtime and the Qt toolkit as in the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <chrono>
#include <functional>
#include <memory>

#include "../support/private_x_server.h"
#include "../support/qt_events.h"
#include "app/app_update.h"
#include "app/app_view.h"
#include "app/runtime.h"
#include "app/subscriptions.h"
#include "app_qt/host_tree.h"
#include "app_qt/pane_sources.h"
#include "app_qt/pane_surface.h"
#include "app_qt/qt_gui_executor.h"
#include "app_qt/qt_toolkit.h"
#include "app_qt/window_host.h"
#include "fonts/font_settings.h"
#include "panes/terminal_pane.h"
#include "raster/raster_rebuild.h"
#include "vt/shared_screen.h"
#include "workspace/dock_shortcuts.h"

namespace velbrin::app_qt {
namespace {

using namespace std::chrono_literals;
using dock::NodeId;
using dock::PaneId;

using velbrin::test_support::eventually_with_events;

// Panes without child processes: the test is about where they are, not what runs in them.
struct QuietPanes : panes::PaneLifecycle {
  std::vector<PaneId> closed;
  std::optional<PaneId> start_default_shell(pane_state::GridSize) override { return std::nullopt; }
  std::optional<PaneId> start_from_profile(std::string_view, pane_state::GridSize) override {
    return std::nullopt;
  }
  void close_session_of_pane(PaneId pane) override { closed.push_back(pane); }
};

// The program's loop in small: every message through `app_update`, then after the batch the
// subscriptions and every window's new view.
class WorkspaceLoop {
 public:
  WorkspaceLoop()
      : toolkit_([this](const runtime::RuntimeEvent& event, runtime::Capture capture,
                        runtime::WindowId window) { runtime_.deliver_event(event, capture, window); },
                 [](runtime::WindowId) { return 1.0f; }),
        runtime_(
            executor_, toolkit_, [this](runtime::AppMessage message) { dispatch(std::move(message)); }, 1) {
    toolkit_.set_pane_sources(app_pane_sources(app));
  }

  app::App app;
  QuietPanes panes;

  void spawn(runtime::Task task) {
    runtime_.spawn(std::move(task));
    after_batch();
  }
  void after_batch() {
    runtime_.track(app::build_subscriptions(app, {}));
    for (const auto& [window, state] : app.window_states) {
      toolkit_.show_view(window, std::make_unique<TypedHostTree<runtime::AppMessage>>(
                                     app::app_view(app, window),
                                     [this](runtime::AppMessage message) { dispatch(std::move(message)); }));
    }
  }
  QWidget* window(runtime::WindowId id) const { return toolkit_.window(id); }
  WindowHost* host(runtime::WindowId id) const { return toolkit_.host(id); }

 private:
  void dispatch(runtime::AppMessage message) {
    runtime_.spawn(app::app_update(app, std::move(message), {.panes = &panes}));
    if (batch_pending_) return;
    batch_pending_ = true;
    executor_.post([this] {
      batch_pending_ = false;
      after_batch();
    });
  }

  QtGuiExecutor executor_;
  QtToolkit toolkit_;
  app::Runtime runtime_;
  bool batch_pending_ = false;
};

QPoint centre_of(const WindowHost& host, std::string_view id) {
  const element::FlatTree& flat = host.tree()->flat();
  for (std::uint32_t i = 0; i < flat.size(); ++i) {
    if (flat.node(i).id != id) continue;
    const element::Rect r = host.current_layout()[i].bounds;
    return QPoint(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  }
  return QPoint(-1, -1);
}

std::string tab_id(PaneId pane) { return "tab-" + std::to_string(pane.value); }

// The X server's pointer to a corner no window covers. Qt gives a widget shown under that pointer
// an enter event at its place, which the host takes for a move: over a window, it would pull a
// drag driven by the test's own events back to wherever that pointer was left.
void park_system_pointer() { QCursor::setPos(0, 0); }

// The pointer over a point of the host with no button held, told the host alone: QTest's own
// move would warp the X server's pointer there.
void hover(WindowHost& host, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(host.mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&host, &move);
}

// Presses a tab, drags it to a point of the same host (outside it, if need be) and releases.
void drag_tab(
    WindowHost& host, PaneId pane, QPoint to, const std::function<void()>& before_release = [] {}) {
  const QPoint from = centre_of(host, tab_id(pane));
  ASSERT_NE(from, QPoint(-1, -1)) << "no tab for pane " << pane.value;
  hover(host, from);
  QTest::mousePress(&host, Qt::LeftButton, {}, from);
  QApplication::processEvents();
  QTest::mouseMove(&host, from + QPoint(20, 20));
  QApplication::processEvents();
  QTest::mouseMove(&host, to);
  QApplication::processEvents();
  before_release();
  QTest::mouseRelease(&host, Qt::LeftButton, {}, to);
  QApplication::processEvents();
}

// The middle pixel of a pane's surface as it draws now.
QColor surface_centre(const WindowHost& host, PaneId pane) {
  auto* surface = dynamic_cast<PaneSurface*>(host.child_widget(panes::terminal_pane_widget_id(pane)));
  if (surface == nullptr) return {};
  const QImage image = surface->grab().toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

std::vector<PaneId> panes_of(const app::App& app, runtime::WindowId window) {
  const auto found = app.window_states.find(window);
  if (found == app.window_states.end()) return {};
  const auto tabs = found->second.dock.tabs_of(found->second.dock.root);
  return tabs ? std::vector<PaneId>(tabs->panes.begin(), tabs->panes.end()) : std::vector<PaneId>{};
}

TEST(TearOff, ATabTornOffOpensADetachedWindowAndDockingItBackClosesThatWindow) {
  test_support::PrivateXServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  qputenv("DISPLAY", server.name().c_str());
  qputenv("QT_QPA_PLATFORM", "xcb");
  static int argc = 1;
  static char name[] = "velbrin_workspace_gui_tests";
  static char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  park_system_pointer();
  WorkspaceLoop loop;
  const fonts::TerminalFontSettings font = fonts::boot_font_base();
  auto raster = raster::rebuild_terminal_font_raster(font, font.size, 1.0f, 1.0f);
  ASSERT_TRUE(raster.has_value());
  loop.app.cell_size = {raster->cell.view_width, raster->cell.view_height};
  loop.app.font_raster = raster::share_font_raster(std::move(*raster));
  runtime::WindowSettings settings;
  settings.size = {1000, 600};
  settings.position = element::Point{50, 50};
  settings.decorations = false;
  auto [main, open] = runtime::open_window(settings, [](runtime::WindowId id) {
    return runtime::AppMessage(runtime::WindowOpened{std::nullopt, id, runtime::WindowKind::Main});
  });
  loop.spawn(std::move(open));
  ASSERT_TRUE(eventually_with_events([&] {
    const auto found = loop.app.window_states.find(main);
    return found != loop.app.window_states.end() && found->second.position &&
           found->second.window_size.width > 0;
  }));
  runtime::WindowState& main_state = loop.app.window_states.at(main);
  main_state.side_panel_collapsed = true;
  std::vector<PaneId> panes;
  for (int i = 0; i < 2; ++i) {
    panes.push_back(loop.app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))}));
    main_state.dock.insert_tab(main_state.dock.root, i, panes.back());
  }
  loop.after_batch();
  WindowHost* main_host = loop.host(main);
  ASSERT_NE(main_host, nullptr);
  ASSERT_TRUE(
      eventually_with_events([&] { return centre_of(*main_host, tab_id(panes[1])) != QPoint(-1, -1); }));

  // Out to the right of the main window: a second top-level window takes the tab.
  drag_tab(*main_host, panes[1], QPoint(1300, 300));
  runtime::WindowId detached{};
  ASSERT_TRUE(eventually_with_events([&] {
    for (const auto& [id, state] : loop.app.window_states) {
      if (state.kind == runtime::WindowKind::Detached && state.position) detached = id;
    }
    return detached.value != 0 && loop.window(detached) && loop.window(detached)->isVisible();
  }));
  EXPECT_EQ(panes_of(loop.app, main), std::vector{panes[0]});
  EXPECT_EQ(panes_of(loop.app, detached), std::vector{panes[1]});
  // Dropped past the right edge of the 1280-pixel screen: the window is moved back just far
  // enough to lie wholly on it.
  EXPECT_EQ(loop.window(detached)->pos(), QPoint(1280 - loop.window(detached)->width(), 335));
  EXPECT_FALSE(loop.app.pane_drag.has_value());

  // The pane's own background, before and after the drop highlight below.
  const QColor plain = surface_centre(*main_host, panes[0]);

  // Back over the main window's group: the pane returns and the emptied window closes.
  WindowHost* detached_host = loop.host(detached);
  ASSERT_NE(detached_host, nullptr);
  ASSERT_TRUE(
      eventually_with_events([&] { return centre_of(*detached_host, tab_id(panes[1])) != QPoint(-1, -1); }));
  const QPoint over_main = QPoint(400, 350) - loop.window(detached)->pos();
  drag_tab(*detached_host, panes[1], over_main, [&] {
    // While the button is held the main window's group shows the drop highlight, over its pane too.
    EXPECT_TRUE(
        eventually_with_events([&] { return loop.app.window_states.at(main).drop_preview.has_value(); }));
    EXPECT_TRUE(eventually_with_events([&] { return surface_centre(*main_host, panes[0]) != plain; }));
    // Over the main window's title bar nothing would happen: the same surface draws as before.
    const QPoint title_bar = QPoint(400, 60) - loop.window(detached)->pos();
    QTest::mouseMove(detached_host, title_bar);
    EXPECT_TRUE(
        eventually_with_events([&] { return !loop.app.window_states.at(main).drop_preview.has_value(); }));
    EXPECT_TRUE(eventually_with_events([&] { return surface_centre(*main_host, panes[0]) == plain; }));
    QTest::mouseMove(detached_host, over_main);
    QApplication::processEvents();
  });
  ASSERT_TRUE(eventually_with_events(
      [&] { return loop.window(detached) == nullptr && loop.app.window_states.size() == 1; }));
  EXPECT_EQ(panes_of(loop.app, main), (std::vector{panes[0], panes[1]}));

  EXPECT_TRUE(loop.panes.closed.empty()) << "docking back closes no session";
}

}  // namespace
}  // namespace velbrin::app_qt
