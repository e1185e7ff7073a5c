#include "app_qt/qt_toolkit.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>
#include <utility>
#include <vector>

#include "app_qt/app_window.h"
#include "app_qt/frame_release.h"
#include "app_qt/host_tree.h"
#include "app_qt/window_actions.h"
#include "app_qt/window_placement.h"
#include "workspace/drawn_window.h"

namespace velbrin::app_qt {
namespace {

Qt::Edges edges_of(app::ResizeDirection direction) {
  switch (direction) {
    case app::ResizeDirection::North:
      return Qt::TopEdge;
    case app::ResizeDirection::NorthEast:
      return Qt::TopEdge | Qt::RightEdge;
    case app::ResizeDirection::East:
      return Qt::RightEdge;
    case app::ResizeDirection::SouthEast:
      return Qt::BottomEdge | Qt::RightEdge;
    case app::ResizeDirection::South:
      return Qt::BottomEdge;
    case app::ResizeDirection::SouthWest:
      return Qt::BottomEdge | Qt::LeftEdge;
    case app::ResizeDirection::West:
      return Qt::LeftEdge;
    case app::ResizeDirection::NorthWest:
      return Qt::TopEdge | Qt::LeftEdge;
  }
  return Qt::BottomEdge | Qt::RightEdge;
}

QSize scaled(app::Size size, float scale) {
  return QSize(qRound(size.width * scale), qRound(size.height * scale));
}

app::Point divided(app::Point point, float scale) { return {point.x / scale, point.y / scale}; }
app::Size divided(app::Size size, float scale) { return {size.width / scale, size.height / scale}; }
void divide(std::optional<app::Rect>& area, float scale) {
  if (area) area = app::Rect{area->x / scale, area->y / scale, area->width / scale, area->height / scale};
}

// Qt reports device-independent pixels; the application works in logical units, which the
// window's scale factor multiplies.
app::RuntimeEvent to_logical(app::RuntimeEvent event, float scale) {
  if (scale <= 0) return event;
  if (auto* moved = std::get_if<app::CursorMoved>(&event)) moved->position = divided(moved->position, scale);
  if (auto* touch = std::get_if<app::TouchEvent>(&event)) touch->position = divided(touch->position, scale);
  if (auto* opened = std::get_if<app::WindowOpenedEvent>(&event)) {
    if (opened->position) opened->position = divided(*opened->position, scale);
    opened->size = divided(opened->size, scale);
    divide(opened->screen_area, scale);
  }
  if (auto* moved = std::get_if<app::WindowMovedEvent>(&event)) {
    moved->position = divided(moved->position, scale);
    divide(moved->screen_area, scale);
  }
  if (auto* resized = std::get_if<app::WindowResizedEvent>(&event)) {
    resized->size = divided(resized->size, scale);
    divide(resized->screen_area, scale);
  }
  return event;
}

// The free area of the screen that holds the point, or is nearest to it; the primary screen's
// without a point.
QRect screen_area_near(const std::optional<QPoint>& point) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  std::vector<QRect> areas;
  for (const QScreen* screen : screens) areas.push_back(screen->availableGeometry());
  const QScreen* primary = QGuiApplication::primaryScreen();
  return area_for_window(point, areas, primary != nullptr ? primary->availableGeometry() : QRect());
}

void change_window_mode(QWidget& window, app::WindowModeChange change) {
  switch (change) {
    case app::WindowModeChange::ToggleMaximized:
      window.isMaximized() ? window.showNormal() : window.showMaximized();
      break;
    case app::WindowModeChange::ToggleFullscreen:
      window.isFullScreen() ? window.showNormal() : window.showFullScreen();
      break;
    case app::WindowModeChange::Minimize:
      window.showMinimized();
      break;
  }
}

}  // namespace

QtToolkit::QtToolkit(EventSink events, std::function<float(app::WindowId)> scale_factor)
    : scale_factor_(std::move(scale_factor)) {
  events_ = std::make_shared<EventSink>(
      [events = std::move(events), scale = scale_factor_](const app::RuntimeEvent& event,
                                                          app::Capture capture, app::WindowId window) {
        events(to_logical(event, scale(window)), capture, window);
      });
}

QtToolkit::~QtToolkit() {
  *events_ = nullptr;
  for (auto& [id, window] : windows_) {
    if (window) {
      window->allow_close();
      delete window.data();
    }
  }
}

QWidget* QtToolkit::window(app::WindowId id) const { return app_window(id); }

AppWindow* QtToolkit::app_window(app::WindowId id) const {
  const auto found = windows_.find(id);
  return found == windows_.end() ? nullptr : found->second.data();
}

WindowHost* QtToolkit::host(app::WindowId id) const {
  const auto found = windows_.find(id);
  return found == windows_.end() || !found->second ? nullptr : &found->second->host();
}

void QtToolkit::show_view(app::WindowId id, std::unique_ptr<HostTree> tree,
                          std::optional<app::Size> built_for) {
  if (WindowHost* target = host(id)) {
    target->set_scale(scale_factor_(id));
    target->set_toolkit_theme(toolkit_theme_);
    target->show_tree(std::move(tree), built_for);
  }
}

void QtToolkit::refresh_panes(app::WindowId id) {
  if (WindowHost* target = host(id)) target->refresh_panes();
}

void QtToolkit::set_window_drawn(app::WindowId id, bool drawn) {
  if (WindowHost* target = host(id)) target->set_drawn(drawn);
}

void QtToolkit::set_pane_sources(PaneSourceLookup sources) {
  pane_sources_ = std::move(sources);
  for (auto& [id, window] : windows_) {
    if (window) window->host().set_pane_sources(pane_sources_);
  }
}

bool QtToolkit::focus_text_input(const app::FocusTextInput& focus) {
  for (auto& [id, window] : windows_) {
    if (window && window->host().focus_widget(focus.widget_id, focus.scope_id)) return true;
  }
  return false;
}

void QtToolkit::views_shown() {
  if (const std::optional<app::FocusTextInput> focus = std::exchange(pending_focus_, std::nullopt))
    focus_text_input(*focus);
}

void QtToolkit::set_titles(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  for (auto& [id, window] : windows_) {
    if (window) window->setWindowTitle(QString::fromStdString(title));
  }
}

void QtToolkit::open(const app::OpenWindow& open) {
  const app::WindowSettings& settings = open.settings;
  const float scale = scale_factor_(open.window);
  auto* window = new AppWindow(open.window, events_);
  Qt::WindowFlags flags = Qt::Window;
  if (!settings.decorations) flags |= Qt::FramelessWindowHint;
  window->setWindowFlags(flags);
  window->setWindowTitle(QString::fromStdString(title_));
  window->setAcceptDrops(settings.accepts_dropped_files);
  std::optional<QPoint> position;
  if (settings.position)
    position = QPoint(qRound(settings.position->x * scale), qRound(settings.position->y * scale));
  const QRect area = screen_area_near(position);
  const WindowPlacement placed = fit_on_screen({scaled(settings.size, scale), position}, area);
  window->resize(placed.size);
  if (placed.position) window->move(*placed.position);
  if (settings.min_size) window->setMinimumSize(scaled(*settings.min_size, scale).boundedTo(area.size()));
  if (settings.max_size) window->setMaximumSize(scaled(*settings.max_size, scale));
  if (!settings.resizable) window->setFixedSize(window->size());
  if (settings.icon) {
    const QImage image(settings.icon->rgba.data(), static_cast<int>(settings.icon->width),
                       static_cast<int>(settings.icon->height), QImage::Format_RGBA8888);
    window->setWindowIcon(QIcon(QPixmap::fromImage(image.copy())));
  }
  window->host().set_pane_sources(pane_sources_);
  window->host().set_collapsed_below(handlers::kSmallestShownSide);
  windows_[open.window] = window;
  if (!settings.visible) return;
  if (settings.fullscreen) {
    window->showFullScreen();
  } else if (settings.maximized) {
    window->showMaximized();
  } else {
    window->show();
  }
}

void QtToolkit::close(app::WindowId id) {
  const auto found = windows_.find(id);
  if (found == windows_.end()) return;
  if (found->second) {
    found->second->allow_close();
    found->second->close();
  }
  windows_.erase(found);
}

app::WindowReply QtToolkit::run_window_action(const app::WindowAction& action) {
  app::WindowReply reply = run_window_work(window(action.window), action.work);
  if (auto* size = std::get_if<app::WindowSize>(&reply)) {
    const float scale = scale_factor_(action.window);
    if (scale > 0) size->size = divided(size->size, scale);
  }
  return reply;
}

void QtToolkit::execute(const app::ToolkitAction& action) {
  std::visit(
      [&](const auto& act) {
        using Action = std::decay_t<decltype(act)>;
        if constexpr (std::is_same_v<Action, app::OpenWindow>) {
          open(act);
        } else if constexpr (std::is_same_v<Action, app::CloseWindow>) {
          close(act.window);
        } else if constexpr (std::is_same_v<Action, app::MoveWindow>) {
          if (QWidget* w = window(act.window)) {
            const float scale = scale_factor_(act.window);
            w->move(qRound(act.position.x * scale), qRound(act.position.y * scale));
          }
        } else if constexpr (std::is_same_v<Action, app::ResizeWindow>) {
          if (QWidget* w = window(act.window)) w->resize(scaled(act.size, scale_factor_(act.window)));
        } else if constexpr (std::is_same_v<Action, app::StartWindowMove>) {
          if (AppWindow* w = app_window(act.window);
              w && w->windowHandle() && w->windowHandle()->startSystemMove())
            watch_frame_release(&w->host());
        } else if constexpr (std::is_same_v<Action, app::StartWindowResize>) {
          if (AppWindow* w = app_window(act.window);
              w && w->windowHandle() && w->windowHandle()->startSystemResize(edges_of(act.direction)))
            watch_frame_release(&w->host());
        } else if constexpr (std::is_same_v<Action, app::ChangeWindowMode>) {
          if (QWidget* w = window(act.window)) change_window_mode(*w, act.change);
        } else if constexpr (std::is_same_v<Action, app::FocusTextInput>) {
          pending_focus_.reset();
          if (!focus_text_input(act)) pending_focus_ = act;
        } else if constexpr (std::is_same_v<Action, app::FocusContainer>) {
          pending_focus_.reset();
          for (auto& [id, window] : windows_) {
            if (window && window->host().focus_container(act.widget_id)) break;
          }
        } else if constexpr (std::is_same_v<Action, app::CycleFocus>) {
          pending_focus_.reset();
          if (WindowHost* target = host(act.window)) target->cycle_focus(act.forward);
        } else if constexpr (std::is_same_v<Action, app::ScrollTo>) {
          for (auto& [id, window] : windows_) {
            if (window) window->host().scroll_to(act.widget_id, {act.offset.x, act.offset.y});
          }
        } else if constexpr (std::is_same_v<Action, app::SnapTo>) {
          for (auto& [id, window] : windows_) {
            if (window) window->host().snap_to(act.widget_id, {act.relative.x, act.relative.y});
          }
        } else if constexpr (std::is_same_v<Action, app::SetClipboardText>) {
          QApplication::clipboard()->setText(QString::fromStdString(act.text));
        } else if constexpr (std::is_same_v<Action, app::ExitApplication>) {
          QApplication::exit(0);
        } else if constexpr (std::is_same_v<Action, app::FocusWindow>) {
          if (QWidget* w = window(act.window)) {
            w->raise();
            w->activateWindow();
          }
        }
      },
      action);
}

}  // namespace velbrin::app_qt
