#include "app_qt/gui_main.h"

#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>

#include "app/app_state.h"
#include "app/app_title.h"
#include "app/app_update.h"
#include "app/message_stats.h"
#include "app/release_channel.h"
#include "app/runtime.h"
#include "app/subscriptions.h"
#include "app_paths/app_paths.h"
#include "app_qt/app_icon.h"
#include "app_qt/qt_gui_executor.h"
#include "app_qt/qt_toolkit.h"
#include "app_runtime/blocking_pool.h"
#include "base/log.h"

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

// The application before the settings and stores are read into it.
app::App initial_app(bool isolated) {
  app::App app;
  if (isolated) app.auto_update = false;
  app.update_state =
      !isolated && app::update_client_configured() ? app::UpdateState::Idle : app::UpdateState::Unavailable;
  return app;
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
// refreshes the subscriptions and the titles.
class ApplicationLoop {
 public:
  explicit ApplicationLoop(bool isolated)
      : isolated_(isolated),
        app_(initial_app(isolated)),
        toolkit_([this](const app::RuntimeEvent& event, app::Capture capture,
                        app::WindowId window) { runtime_.deliver_event(event, capture, window); },
                 [this](app::WindowId) { return app::interface_scale(app_.zoom_level); }),
        runtime_(
            executor_, toolkit_, [this](app::AppMessage message) { dispatch(std::move(message)); },
            app_runtime::default_blocking_threads()) {}

  void boot() {
    auto [id, open] = app::open_window(first_window_settings(app_.zoom_level), [](app::WindowId window) {
      return app::AppMessage(app::WindowOpened{std::nullopt, window, app::WindowKind::Main, true});
    });
    app::Task initial = std::move(open);
    if (!isolated_ && app_.auto_update && app_.update_state == app::UpdateState::Idle &&
        app::update_client_configured()) {
      initial = app::batch_two_tasks(std::move(initial), app::task_done(app::CheckForUpdates{false}));
    }
    runtime_.spawn(std::move(initial));
    after_batch();
  }

 private:
  void dispatch(app::AppMessage message) {
    runtime_.spawn(app::app_update(app_, std::move(message), {isolated_, app::message_stats_enabled()}));
    if (batch_pending_) return;
    batch_pending_ = true;
    executor_.post([this] { after_batch(); });
  }

  void after_batch() {
    batch_pending_ = false;
    runtime_.track(app::build_subscriptions(app_, {isolated_, app::update_client_configured()}));
    toolkit_.set_titles(app::app_title(app_, isolated_));
  }

  bool isolated_;
  app::App app_;
  QtGuiExecutor executor_;
  QtToolkit toolkit_;
  app::Runtime runtime_;
  bool batch_pending_ = false;
};

}  // namespace

expected<void, std::string> run_gui(int& argc, char** argv) {
  if (auto missing = missing_display()) {
    log::info(log::kApp, "Qt error: {}", *missing);
    return fail(*missing);
  }
  ensure_app_paths();
  const bool isolated = app_paths().is_isolated();

  qInstallMessageHandler(on_qt_message);
  QApplication application(argc, argv);
  QApplication::setApplicationName("Velbrin");
  QApplication::setQuitOnLastWindowClosed(false);
  QFont font = QApplication::font();
  font.setPixelSize(16);
  QApplication::setFont(font);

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
