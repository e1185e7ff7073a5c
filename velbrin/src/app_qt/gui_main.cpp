#include "app_qt/gui_main.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/gui_startup.h"
#include "app_paths/app_paths.h"
#include "app_qt/application_loop.h"
#include "app_qt/builtin_fonts.h"
#include "app_qt/present_format.h"
#include "app_qt/toolkit_hooks.h"
#include "app_qt/window_gl_display.h"
#include "base/log.h"
#include "fonts/startup_fonts.h"
#include "gpu/backend_choice.h"
#include "legacy_copy/legacy_copy.h"
#include "os/free_memory.h"
#include "os/renderer_threads.h"

namespace velbrin::app_qt {
namespace {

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

}  // namespace

expected<void, std::string> run_gui(int& argc, char** argv) {
  // Before anything else, so the renderer never runs without them.
  register_toolkit_hooks();
  os::keep_large_blocks_apart();
  legacy_copy::migrate_legacy_files();
  gpu::select_gpu_backend();
  os::limit_software_renderer_threads();
  draw_window_gl_through_egl();
  ensure_app_paths();
  gpu::select_present_mode(app::read_configured_present_mode(app_paths().config_dir));
  const std::vector<fonts::BuiltinFont> font_faces = fonts::startup_font_faces();
  const bool isolated = app_paths().is_isolated();

  if (auto missing = missing_display()) {
    log::info(log::kApp, "Qt error: {}", *missing);
    return fail(*missing);
  }
  qInstallMessageHandler(on_qt_message);
  apply_present_mode_to_surfaces();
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
