#include "app_qt/window_actions.h"

#include <fmt/format.h>

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <optional>
#include <string>

#include "app_qt/frame_release.h"
#include "app_qt/native_x11_device.h"
#include "app_qt/surface_exposes.h"
#include "app_qt/window_gl_display.h"
#include "app_qt/window_host.h"
#include "desktop_share/share_sheet.h"
#include "native_pane/native_switches.h"
#include "native_pane/surface_worker.h"

namespace velbrin::app_qt {
namespace {

std::optional<Qt::Edges> frame_edges(std::uint8_t code) {
  switch (code) {
    case 0:
      return Qt::TopEdge;
    case 1:
      return Qt::BottomEdge;
    case 2:
      return Qt::RightEdge;
    case 3:
      return Qt::LeftEdge;
    case 4:
      return Qt::TopEdge | Qt::RightEdge;
    case 5:
      return Qt::TopEdge | Qt::LeftEdge;
    case 6:
      return Qt::BottomEdge | Qt::RightEdge;
    case 7:
      return Qt::BottomEdge | Qt::LeftEdge;
    default:
      return std::nullopt;
  }
}

runtime::Outcome<void> start_frame(QWindow& handle, std::uint8_t code) {
  bool started = false;
  if (code == runtime::kFrameMove) {
    started = handle.startSystemMove();
  } else if (const auto edges = frame_edges(code)) {
    started = handle.startSystemResize(*edges);
  } else {
    return fail("window-frame action: unknown action " + std::to_string(code));
  }
  if (!started) return fail(std::string("window-frame action: the window system did not start it"));
  return {};
}

// The widget that took the press: the window's content host when it has one.
QWidget* press_receiver(QWidget* window) {
  if (auto* host = window->findChild<WindowHost*>()) return host;
  return window;
}

// The desktop portal's name for the window that asks, so that its dialog can sit on it.
std::string portal_parent(QWidget* window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  return fmt::format("x11:{:x}", static_cast<std::uint64_t>(window->window()->winId()));
}

runtime::Outcome<void> share_file(QWidget* window, const runtime::ShowShareSheet& share) {
  auto shown = desktop_share::show_share_sheet(portal_parent(window), share.file);
  if (!shown) return fail(std::move(shown.error().message));
  return {};
}

template <class T>
T no_handle() {
  return T(fail(runtime::window_handle_error("the window is not open")));
}

// The surface is a child of the top-level X window; its worker connects and draws on its own.
runtime::Outcome<runtime::NativeSurface> create_native_surface(QWidget& window,
                                                               const runtime::CreateNativeSurface& create) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return fail(std::string("native terminal surface: the window is not an X11 window"));
  const auto parent = static_cast<std::uint64_t>(window.window()->winId());
  // The probe's surface shows what its content switch names.
  expected<native_pane::SurfaceContent, std::string> content = native_pane::SurfaceContent::Terminal;
  if (!create.terminal_content) content = native_pane::probe_content_from_env();
  if (!content) return fail(std::move(content.error()));
  const char* failpoint = std::getenv("VELBRIN_NATIVE_PANE_PROBE_FAILPOINT");
  std::shared_ptr<ExposeWatch> exposes = toolkit_expose_watch();
  auto surface = native_pane::create_native_terminal_surface(
      make_x11_surface_device(static_cast<std::uint32_t>(parent), {}, nullptr, window_egl_native_display(),
                              exposes),
      *content, failpoint != nullptr ? native_pane::EnvValue(failpoint) : std::nullopt);
  if (!surface) return fail(std::move(surface.error()));
  // The window shows only after the surface's first frame: no expose comes before this.
  repair_on_exposes(std::move(exposes), (*surface)->signal);
  return runtime::NativeSurface{std::move(*surface), parent,
                                *content == native_pane::SurfaceContent::Terminal};
}

}  // namespace

runtime::WindowReply run_window_work(QWidget* window, const runtime::WindowWork& work) {
  QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
  if (const auto* root = std::get_if<runtime::ResolveRootWindow>(&work)) {
    (void)root;
    if (handle == nullptr) return runtime::RootWindow{};
    // Native surfaces need an X11 window; other platforms' handles do not count as live.
    return runtime::RootWindow{QGuiApplication::platformName() == QLatin1String("xcb"),
                               static_cast<std::uint64_t>(window->window()->winId())};
  }
  if (const auto* share = std::get_if<runtime::ShowShareSheet>(&work)) {
    if (handle == nullptr) return no_handle<runtime::Outcome<void>>();
    return share_file(window, *share);
  }
  if (const auto* frame = std::get_if<runtime::StartWindowFrame>(&work)) {
    if (handle == nullptr) return no_handle<runtime::Outcome<void>>();
    runtime::Outcome<void> started = start_frame(*handle, frame->code);
    if (started) watch_frame_release(press_receiver(window));
    return started;
  }
  if (std::holds_alternative<runtime::QueryWindowScale>(work)) {
    return runtime::WindowScale{window != nullptr ? static_cast<float>(window->devicePixelRatioF()) : 1.0f};
  }
  if (const auto* pick = std::get_if<runtime::PickFolder>(&work)) {
    const QString chosen =
        QFileDialog::getExistingDirectory(window, QString::fromStdString(pick->title), QString());
    if (chosen.isEmpty()) return runtime::PickedFolder{};
    // The file system's own bytes, so that a name that is not UTF-8 can be told apart.
    return runtime::PickedFolder{QFile::encodeName(chosen).toStdString()};
  }
  if (const auto* query = std::get_if<runtime::QueryFocusWithin>(&work)) {
    auto* host = window != nullptr ? window->findChild<WindowHost*>() : nullptr;
    if (host == nullptr) return runtime::FocusWithin{};
    return runtime::FocusWithin{host->focused_widget_within(query->scope_id)};
  }
  if (std::holds_alternative<runtime::QueryWindowSize>(work)) {
    // Device-independent pixels; the toolkit turns them into logical units.
    if (window == nullptr) return runtime::WindowSize{};
    return runtime::WindowSize{{static_cast<float>(window->width()), static_cast<float>(window->height())}};
  }
  if (handle == nullptr) return no_handle<runtime::Outcome<runtime::NativeSurface>>();
  return create_native_surface(*window, std::get<runtime::CreateNativeSurface>(work));
}

}  // namespace velbrin::app_qt
