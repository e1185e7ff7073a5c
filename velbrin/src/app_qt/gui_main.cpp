#include "app_qt/gui_main.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/app_state.h"
#include "app/app_title.h"
#include "app/app_update.h"
#include "app/gui_startup.h"
#include "app/message_stats.h"
#include "app/release_channel.h"
#include "app/runtime.h"
#include "app/session_host_boot.h"
#include "app/subscriptions.h"
#include "app_boot/app_boot.h"
#include "app_paths/app_paths.h"
#include "app_qt/app_icon.h"
#include "app_qt/builtin_fonts.h"
#include "app_qt/host_tree.h"
#include "app_qt/pane_sources.h"
#include "app_qt/qt_clipboard.h"
#include "app_qt/qt_gui_executor.h"
#include "app_qt/qt_toolkit.h"
#include "app_qt/toolkit_hooks.h"
#include "app_runtime/blocking_pool.h"
#include "base/log.h"
#include "fonts/startup_fonts.h"
#include "gpu/backend_choice.h"
#include "legacy_copy/legacy_copy.h"
#include "view/app_view.h"

namespace velbrin::app_qt {
namespace {

constexpr float kFirstWindowWidth = 1230;
constexpr float kFirstWindowHeight = 600;

bool has_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Qt aborts when it cannot reach a display; say so plainly instead.
std::optional<std::string> missing_display() {
  if (has_environment("QT_QPA_PLATFORM") || has_environment("DISPLAY") ||
      has_environment("WAYLAND_DISPLAY")) {
    return std::nullopt;
  }
  return std::string("no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

// Qt gives up with a fatal message when it cannot start (no display, no platform plugin): turn
// that into the program's error lines and exit code instead of an abort.
void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    const std::string line = qFormatLogMessage(type, context, message).toStdString();
    std::fprintf(stderr, "%s\n", line.c_str());
    return;
  }
  const std::string text = message.simplified().toStdString();  // one line
  log::info(log::kApp, "Qt error: {}", text);
  std::fprintf(stderr, "Error: %s\n", text.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

app::WindowSettings first_window_settings(float zoom_level) {
  const float scale = app::interface_scale_divisor(zoom_level);
  app::WindowSettings settings;
  settings.size = {kFirstWindowWidth / scale, kFirstWindowHeight / scale};
  settings.decorations = false;
  settings.exit_on_close_request = false;
  settings.icon = make_window_icon();
  return settings;
}

// Runs the messages of the event loop through the update function and, after each batch,
// refreshes the subscriptions and the titles and shows every window's new view.
class ApplicationLoop {
 public:
  explicit ApplicationLoop(bool isolated)
      : isolated_(isolated),
        toolkit_([this](const app::RuntimeEvent& event, app::Capture capture,
                        app::WindowId window) { runtime_.deliver_event(event, capture, window); },
                 [this](app::WindowId) { return app::interface_scale(app_.zoom_level); }),
        runtime_(
            executor_, toolkit_, [this](app::AppMessage message) { dispatch(std::move(message)); },
            app_runtime::default_blocking_threads()) {}

  void boot() {
    app_ = app_boot::app_boot();
    toolkit_.set_pane_sources([this](std::uint64_t pane) { return app_pane_frame_source(app_, pane); });
    if (isolated_) {
      toolkit_.set_input_trace(std::make_shared<app::UiInputTraceState>(app::UiInputTraceState::Clock::now()));
    }
    app::start_app_session_host(app_, isolated_);
    app_.window_states.clear();
    auto [id, open] = app::open_window(first_window_settings(app_.zoom_level), [](app::WindowId window) {
      return app::AppMessage(app::WindowOpened{std::nullopt, window, app::WindowKind::Main, true});
    });
    std::vector<app::Task> parts;
    for (app::InitialTaskPart part : app::initial_task_parts(
             {isolated_, app_.auto_update, app_.update_state, app::update_client_configured()})) {
      switch (part) {
        case app::InitialTaskPart::OpenFirstWindow:
          parts.push_back(std::move(open));
          break;
        case app::InitialTaskPart::CheckForUpdates:
          parts.push_back(app::task_done(app::CheckForUpdates{false}));
          break;
      }
    }
    runtime_.spawn(app::batch_tasks(std::move(parts)));
    after_batch();
  }

 private:
  void dispatch(app::AppMessage message) {
    runtime_.spawn(app::app_update(
        app_, std::move(message),
        {.isolated = isolated_, .stats_enabled = app::message_stats_enabled(), .clipboard = &clipboard_}));
    if (batch_pending_) return;
    batch_pending_ = true;
    executor_.post([this] { after_batch(); });
  }

  void after_batch() {
    batch_pending_ = false;
    runtime_.track(app::build_subscriptions(app_, {isolated_, app::update_client_configured()}));
    toolkit_.set_titles(app::app_title(app_, isolated_));
    for (const auto& [window, state] : app_.window_states) {
      toolkit_.show_view(window, std::make_unique<TypedHostTree<app::AppMessage>>(
                                     view::app_view(app_, window),
                                     [this](app::AppMessage message) { dispatch(std::move(message)); }));
    }
  }

  bool isolated_;
  app::App app_;
  QtClipboard clipboard_;
  QtGuiExecutor executor_;
  QtToolkit toolkit_;
  app::Runtime runtime_;
  bool batch_pending_ = false;
};

}  // namespace

expected<void, std::string> run_gui(int& argc, char** argv) {
  // Before anything else, so the renderer never runs without them.
  register_toolkit_hooks();
  legacy_copy::migrate_legacy_files();
  gpu::select_gpu_backend();
  ensure_app_paths();
  gpu::select_present_mode(app::read_configured_present_mode(app_paths().config_dir));
  const std::vector<fonts::BuiltinFont> font_faces = fonts::startup_font_faces();
  const bool isolated = app_paths().is_isolated();

  if (auto missing = missing_display()) {
    log::info(log::kApp, "Qt error: {}", *missing);
    return fail(*missing);
  }
  qInstallMessageHandler(on_qt_message);
  QApplication application(argc, argv);
  QApplication::setApplicationName("Velbrin");
  QApplication::setQuitOnLastWindowClosed(false);
  register_builtin_fonts(font_faces);
  apply_default_text_settings();

  ApplicationLoop loop(isolated);
  loop.boot();
  const int code = QApplication::exec();
  if (code != 0) {
    const std::string text = "event loop ended with code " + std::to_string(code);
    log::info(log::kApp, "Qt error: {}", text);
    return fail(text);
  }
  return {};
}

}  // namespace velbrin::app_qt
