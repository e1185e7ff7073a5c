/*
 * Carries out the runtime's toolkit actions on Qt windows and sends the windows' events back.
 * Sizes and positions are logical units on the runtime's side: actions multiply them by the
 * window's scale factor on the way in, events and replies divide by it on the way out. The windows
 * sit in windows_ by id, and an entry can be empty, so each use checks it first. A request to
 * focus a text input that no window can meet yet waits in pending_focus_ until views_shown() tries
 * it again.
 */
#include "app_qt/qt_toolkit.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>
#include <QtMath>
#include <utility>
#include <vector>

#include "app_qt/app_window.h"
#include "app_qt/frame_release.h"
#include "app_qt/host_tree.h"
#include "app_qt/window_actions.h"
#include "app_qt/window_placement.h"
#include "runtime/drawn_window.h"

namespace velbrin::app_qt {
namespace {

Qt::Edges edges_of(runtime::ResizeDirection direction) {
  switch (direction) {
    case runtime::ResizeDirection::North:
      return Qt::TopEdge;
    case runtime::ResizeDirection::NorthEast:
      return Qt::TopEdge | Qt::RightEdge;
    case runtime::ResizeDirection::East:
      return Qt::RightEdge;
    case runtime::ResizeDirection::SouthEast:
      return Qt::BottomEdge | Qt::RightEdge;
    case runtime::ResizeDirection::South:
      return Qt::BottomEdge;
    case runtime::ResizeDirection::SouthWest:
      return Qt::BottomEdge | Qt::LeftEdge;
    case runtime::ResizeDirection::West:
      return Qt::LeftEdge;
    case runtime::ResizeDirection::NorthWest:
      return Qt::TopEdge | Qt::LeftEdge;
  }
  return Qt::BottomEdge | Qt::RightEdge;
}

QSize scaled(element::Size size, float scale) {
  // Rounds to the nearest whole pixel: 101 units at scale 1.25 are 126.25 and become 126.
  return QSize(qRound(size.width * scale), qRound(size.height * scale));
}

element::Point divided(element::Point point, float scale) { return {point.x / scale, point.y / scale}; }
element::Size divided(element::Size size, float scale) { return {size.width / scale, size.height / scale}; }
void divide(std::optional<element::Rect>& area, float scale) {
  if (area) area = element::Rect{area->x / scale, area->y / scale, area->width / scale, area->height / scale};
}

// Qt reports device-independent pixels; the application works in logical units, which the
// window's scale factor multiplies.
runtime::RuntimeEvent to_logical(runtime::RuntimeEvent event, float scale) {
  // A scale of zero or less cannot be divided by, so the event passes on in Qt's own pixels.
  if (scale <= 0) return event;
  // Only events that carry geometry change; at scale 1.5 a cursor at x 300 is reported at 200.
  if (auto* moved = std::get_if<runtime::CursorMoved>(&event))
    moved->position = divided(moved->position, scale);
  if (auto* touch = std::get_if<runtime::TouchEvent>(&event))
    touch->position = divided(touch->position, scale);
  if (auto* opened = std::get_if<runtime::WindowOpenedEvent>(&event)) {
    if (opened->position) opened->position = divided(*opened->position, scale);
    opened->size = divided(opened->size, scale);
    divide(opened->screen_area, scale);
  }
  if (auto* moved = std::get_if<runtime::WindowMovedEvent>(&event)) {
    moved->position = divided(moved->position, scale);
    divide(moved->screen_area, scale);
  }
  if (auto* resized = std::get_if<runtime::WindowResizedEvent>(&event)) {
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
  // The available geometry leaves out panels and docks where the system reports them, so a window
  // is not placed beneath them.
  for (const QScreen* screen : screens) areas.push_back(screen->availableGeometry());
  const QScreen* primary = QGuiApplication::primaryScreen();
  return area_for_window(point, areas, primary != nullptr ? primary->availableGeometry() : QRect());
}

void change_window_mode(QWidget& window, runtime::WindowModeChange change) {
  switch (change) {
    case runtime::WindowModeChange::ToggleMaximized:
      window.isMaximized() ? window.showNormal() : window.showMaximized();
      break;
    case runtime::WindowModeChange::ToggleFullscreen:
      window.isFullScreen() ? window.showNormal() : window.showFullScreen();
      break;
    case runtime::WindowModeChange::Minimize:
      window.showMinimized();
      break;
  }
}

}  // namespace

// Wraps the caller's sink so that every event is in logical units before it gets there. The scale
// is looked up per event and not stored, so a changed factor counts from the next event on. All
// windows share this one sink object through the pointer, which lets the destructor cut them off
// together.
QtToolkit::QtToolkit(EventSink events, std::function<float(runtime::WindowId)> scale_factor)
    : scale_factor_(std::move(scale_factor)) {
  events_ = std::make_shared<EventSink>(
      [events = std::move(events), scale = scale_factor_](
          const runtime::RuntimeEvent& event, runtime::Capture capture, runtime::WindowId window) {
        events(to_logical(event, scale(window)), capture, window);
      });
}

// Empties the shared sink before any window goes, so events raised while the windows are torn down
// no longer reach the caller's sink. Each window must be allowed to close before it is deleted.
QtToolkit::~QtToolkit() {
  *events_ = nullptr;
  for (auto& [id, window] : windows_) {
    if (window) {
      window->allow_close();
      delete window.data();
    }
  }
}

QWidget* QtToolkit::window(runtime::WindowId id) const { return app_window(id); }

// Tells whether one of our windows, another program's or an unknown one lies at a point given in
// the logical units of the reference window. Only on X11 is Qt's answer used; elsewhere the result
// is unknown.
runtime::WindowOnTop QtToolkit::window_on_top(runtime::WindowId reference, element::Point screen) const {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return runtime::StackingUnknown{};
  const float scale = scale_factor_(reference);
  // Rounds down to the pixel that holds the point, also left of or above the origin: -0.3 becomes
  // -1, where a cast would give 0.
  const QPoint at(qFloor(screen.x * scale), qFloor(screen.y * scale));
  const QWindow* top = QGuiApplication::topLevelAt(at);
  if (top == nullptr) return runtime::OtherWindowOnTop{};
  for (const auto& [id, window] : windows_) {
    if (window && window->windowHandle() == top) return runtime::OwnWindowOnTop{id};
  }
  // Qt found a window of this application that is not in windows_, so neither of the other answers
  // would be true.
  return runtime::StackingUnknown{};
}

AppWindow* QtToolkit::app_window(runtime::WindowId id) const {
  const auto found = windows_.find(id);
  return found == windows_.end() ? nullptr : found->second.data();
}

// Null both for an unknown id and for an entry whose window is gone, so the calls below quietly do
// nothing for either.
WindowHost* QtToolkit::host(runtime::WindowId id) const {
  const auto found = windows_.find(id);
  return found == windows_.end() || !found->second ? nullptr : &found->second->host();
}

// Hands a new tree to the window's host, together with the current scale and theme. The tree is
// dropped when the window no longer exists.
void QtToolkit::show_view(runtime::WindowId id, std::unique_ptr<HostTree> tree,
                          std::optional<element::Size> built_for) {
  if (WindowHost* target = host(id)) {
    const float scale = scale_factor_(id);
    // The least size follows the interface scale.
    if (AppWindow* shown = app_window(id); shown && scale != target->scale()) {
      const QSize area = shown->screen() ? shown->screen()->availableGeometry().size() : QSize();
      if (const auto least = least_sizes_.find(id); least != least_sizes_.end())
        apply_least_size(*shown, least->second, scale, area);
    }
    target->set_scale(scale);
    target->set_toolkit_theme(toolkit_theme_);
    target->show_tree(std::move(tree), built_for);
  }
}

void QtToolkit::refresh_panes(runtime::WindowId id) {
  if (WindowHost* target = host(id)) target->refresh_panes();
}

void QtToolkit::hold_keys(runtime::WindowId id) {
  if (WindowHost* target = host(id)) target->hold_keys();
}

void QtToolkit::release_held_keys(runtime::WindowId id) {
  if (WindowHost* target = host(id)) target->release_held_keys();
}

void QtToolkit::set_keys_asked_elsewhere(runtime::WindowId id, bool asked) {
  if (WindowHost* target = host(id)) target->set_keys_asked_elsewhere(asked);
}

void QtToolkit::set_window_drawn(runtime::WindowId id, bool drawn) {
  if (WindowHost* target = host(id)) target->set_drawn(drawn);
}

// The sources are kept as well as handed out, because open() gives them to windows made later.
void QtToolkit::set_pane_sources(PaneSources sources) {
  pane_sources_ = std::move(sources);
  for (auto& [id, window] : windows_) {
    if (window) window->host().set_pane_sources(pane_sources_);
  }
}

// Asks the windows in turn and stops at the first whose host takes the focus; false means that
// none could.
bool QtToolkit::focus_text_input(const runtime::FocusTextInput& focus) {
  for (auto& [id, window] : windows_) {
    if (window && window->host().focus_widget(focus.widget_id, focus.scope_id)) return true;
  }
  return false;
}

void QtToolkit::views_shown() {
  // The request is taken out before it is tried, so it gets one more attempt only and cannot pull
  // the focus back at some later view.
  if (const std::optional<runtime::FocusTextInput> focus = std::exchange(pending_focus_, std::nullopt))
    focus_text_input(*focus);
}

void QtToolkit::set_titles(const std::string& title) {
  // The title is the same for all windows; an unchanged one costs no calls to the window system.
  if (title == title_) return;
  title_ = title;
  for (auto& [id, window] : windows_) {
    if (window) window->setWindowTitle(QString::fromStdString(title));
  }
}

void QtToolkit::apply_least_size(QWidget& window, const LeastSize& least, float scale, const QSize& area) {
  // A window of a fixed size keeps it.
  if (!least.resizable) return;
  // Below the least shown size a window draws nothing: the window system keeps it above that.
  QSize size = least_shown_size(runtime::kSmallestShownSide, scale, area);
  // The window's own minimum can only raise the size, and never past the screen: 800 units at
  // scale 2 ask for 1600 pixels, but an area 1366 wide limits that to 1366.
  if (least.min_size) size = size.expandedTo(scaled(*least.min_size, scale).boundedTo(area));
  window.setMinimumSize(size);
}

// Builds a window from its settings and shows it last, once its size limits, icon and host are set
// up.
void QtToolkit::open(const runtime::OpenWindow& open) {
  const runtime::WindowSettings& settings = open.settings;
  const float scale = scale_factor_(open.window);
  auto* window = new AppWindow(open.window, events_, state_notices_);
  Qt::WindowFlags flags = Qt::Window;
  if (!settings.decorations) flags |= Qt::FramelessWindowHint;
  window->setWindowFlags(flags);
  window->setWindowTitle(QString::fromStdString(title_));
  window->setAcceptDrops(settings.accepts_dropped_files);
  std::optional<QPoint> position;
  if (settings.position)
    position = QPoint(qRound(settings.position->x * scale), qRound(settings.position->y * scale));
  // The wanted position picks the screen, whose free area then bounds both the placement and the
  // least size.
  const QRect area = screen_area_near(position);
  const WindowPlacement placed = fit_on_screen({scaled(settings.size, scale), position}, area);
  window->resize(placed.size);
  // Without a position the choice is left to the window system.
  if (placed.position) window->move(*placed.position);
  // Remembered per window because show_view() has to work out the minimum again when the scale
  // changes.
  least_sizes_[open.window] = LeastSize{settings.min_size, settings.resizable};
  apply_least_size(*window, least_sizes_[open.window], scale, area.size());
  if (settings.max_size) window->setMaximumSize(scaled(*settings.max_size, scale));
  // Must follow resize(), as it freezes the size the window has now; it also replaces the maximum
  // set just above.
  if (!settings.resizable) window->setFixedSize(window->size());
  if (settings.icon) {
    // This QImage only borrows the bytes in the settings; copy() gives the icon pixels of its own.
    const QImage image(settings.icon->rgba.data(), static_cast<int>(settings.icon->width),
                       static_cast<int>(settings.icon->height), QImage::Format_RGBA8888);
    window->setWindowIcon(QIcon(QPixmap::fromImage(image.copy())));
  }
  window->host().set_pane_sources(pane_sources_);
  window->host().set_scale(scale);
  window->host().set_collapsed_below(runtime::kSmallestShownSide);
  // Registered before it is shown, so that whatever showing sets off can already find the window
  // by its id; a window that stays hidden is registered too.
  windows_[open.window] = window;
  if (!settings.visible) return;
  // Full screen wins when the settings ask for both.
  if (settings.fullscreen) {
    window->showFullScreen();
  } else if (settings.maximized) {
    window->showMaximized();
  } else {
    window->show();
  }
}

// Closes the window and forgets its id and least size. A second call for the same id finds no
// entry and does nothing.
void QtToolkit::close(runtime::WindowId id) {
  const auto found = windows_.find(id);
  if (found == windows_.end()) return;
  if (found->second) {
    // Has to come before close(), as in the destructor.
    found->second->allow_close();
    found->second->close();
  }
  windows_.erase(found);
  least_sizes_.erase(id);
}

runtime::WindowReply QtToolkit::run_window_action(const runtime::WindowAction& action) {
  // An unknown id passes a null window on, and the reply to that comes from run_window_work().
  runtime::WindowReply reply = run_window_work(window(action.window), action.work);
  // Of the replies only the size is converted here, from widget pixels to logical units.
  if (auto* size = std::get_if<runtime::WindowSize>(&reply)) {
    const float scale = scale_factor_(action.window);
    if (scale > 0) size->size = divided(size->size, scale);
  }
  return reply;
}

// Picks the branch for the action's type at compile time; a type without a branch has no effect.
void QtToolkit::execute(const runtime::ToolkitAction& action) {
  std::visit(
      [&](const auto& act) {
        using Action = std::decay_t<decltype(act)>;
        if constexpr (std::is_same_v<Action, runtime::OpenWindow>) {
          open(act);
        } else if constexpr (std::is_same_v<Action, runtime::CloseWindow>) {
          close(act.window);
        } else if constexpr (std::is_same_v<Action, runtime::MoveWindow>) {
          if (QWidget* w = window(act.window)) {
            const float scale = scale_factor_(act.window);
            w->move(qRound(act.position.x * scale), qRound(act.position.y * scale));
          }
        } else if constexpr (std::is_same_v<Action, runtime::ResizeWindow>) {
          if (QWidget* w = window(act.window)) w->resize(scaled(act.size, scale_factor_(act.window)));
        } else if constexpr (std::is_same_v<Action, runtime::StartWindowMove>) {
          // The native window exists only once Qt has created it, and the system may refuse the
          // move; the release is watched only when a move has really begun.
          if (AppWindow* w = app_window(act.window);
              w && w->windowHandle() && w->windowHandle()->startSystemMove())
            watch_frame_release(&w->host());
        } else if constexpr (std::is_same_v<Action, runtime::StartWindowResize>) {
          if (AppWindow* w = app_window(act.window);
              w && w->windowHandle() && w->windowHandle()->startSystemResize(edges_of(act.direction)))
            watch_frame_release(&w->host());
        } else if constexpr (std::is_same_v<Action, runtime::ChangeWindowMode>) {
          if (QWidget* w = window(act.window)) change_window_mode(*w, act.change);
        } else if constexpr (std::is_same_v<Action, runtime::FocusTextInput>) {
          // A newer focus request replaces the waiting one, whether or not it succeeds; the two
          // focus actions below cancel it as well.
          pending_focus_.reset();
          // The input may belong to a view that is not shown yet, so the request is kept for
          // views_shown().
          if (!focus_text_input(act)) pending_focus_ = act;
        } else if constexpr (std::is_same_v<Action, runtime::FocusContainer>) {
          pending_focus_.reset();
          for (auto& [id, window] : windows_) {
            if (window && window->host().focus_container(act.widget_id)) break;
          }
        } else if constexpr (std::is_same_v<Action, runtime::CycleFocus>) {
          pending_focus_.reset();
          if (WindowHost* target = host(act.window)) target->cycle_focus(act.forward);
        } else if constexpr (std::is_same_v<Action, runtime::ScrollTo>) {
          // Unlike focus, scrolling is offered to every window and does not stop at the first that
          // knows the widget.
          for (auto& [id, window] : windows_) {
            if (window) window->host().scroll_to(act.widget_id, {act.offset.x, act.offset.y});
          }
        } else if constexpr (std::is_same_v<Action, runtime::SnapTo>) {
          for (auto& [id, window] : windows_) {
            if (window) window->host().snap_to(act.widget_id, {act.relative.x, act.relative.y});
          }
        } else if constexpr (std::is_same_v<Action, runtime::SetClipboardText>) {
          QApplication::clipboard()->setText(QString::fromStdString(act.text));
        } else if constexpr (std::is_same_v<Action, runtime::ExitApplication>) {
          QApplication::exit(0);
        } else if constexpr (std::is_same_v<Action, runtime::FocusWindow>) {
          if (QWidget* w = window(act.window)) {
            // Raising changes only the stacking order; activating is what asks for the keyboard.
            w->raise();
            w->activateWindow();
          }
        }
      },
      action);
}

}  // namespace velbrin::app_qt
