/*
 * Brings up the application inside the benchmark's own process and drives it through Qt's event
 * queue. The constructor depends on its order: home and X server first, then the environment that
 * points at them, then QApplication, then the loop that opens the first window. Afterwards
 * post_key only queues a key, and run_until has to pump events for it to take effect, as open_tab
 * does. The pane, surface and text lookups start afresh from the live application at each call.
 */
#include "gui_session.h"

#include <sys/stat.h>

#include <QKeyEvent>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "../../velbrin/tests/support/private_x_server.h"
#include "app_paths/app_paths.h"
#include "app_qt/builtin_fonts.h"
#include "app_qt/toolkit_hooks.h"
#include "fonts/startup_fonts.h"
#include "gpu/backend_choice.h"
#include "runtime/dock_actions.h"
#include "vt/screen_text.h"

namespace velbrin::bench {

// Defined here so that the header needs only a forward declaration and its users do not pull in
// the X server support.
struct GuiSession::Display {
  test_support::PrivateXServer server{"1600x1000x24"};
};

namespace {

// mkdtemp rewrites the X's of the pattern in place and creates the folder, so each session gets a
// new one and concurrent runs do not collide.
std::filesystem::path fresh_home() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velbrin-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

}  // namespace

GuiSession::GuiSession(const std::string& shell_script)
    : home_(fresh_home()), display_(std::make_unique<Display>()) {
  // An empty name is how the server reports that it failed. Nothing below could work without a
  // display, so the process ends here.
  if (display_->server.name().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    std::exit(1);
  }
  const std::filesystem::path shell = home_ / "shell.sh";
  // The stream is a temporary: it is closed at the end of this statement, so the script is
  // complete on disk before it is made executable and named in SHELL.
  std::ofstream(shell) << "#!/bin/sh\n" << shell_script;
  ::chmod(shell.c_str(), 0755);
  // Existing values are overwritten. All of this has to come before the paths are set up and
  // QApplication is built, or they would see the user's own display and folders.
  const auto set = [](const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); };
  set("DISPLAY", display_->server.name());
  set("HOME", home_.string());
  set("XDG_CONFIG_HOME", (home_ / "config").string());
  set("XDG_CACHE_HOME", (home_ / "cache").string());
  set("XDG_DATA_HOME", (home_ / "data").string());
  set("XDG_STATE_HOME", (home_ / "state").string());
  set("SHELL", shell.string());
  set("QT_QPA_PLATFORM", "xcb");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("XDG_RUNTIME_DIR");

  // As the program starts its interface.
  app_qt::register_toolkit_hooks();
  gpu::select_gpu_backend();
  ensure_app_paths();
  const std::vector<fonts::BuiltinFont> font_faces = fonts::startup_font_faces();
  // QApplication keeps references to argc and argv for its whole life, so they are static, not
  // locals of the constructor.
  static int argc = 1;
  static char name[] = "velbrin";
  static char* argv[] = {name, nullptr};
  application_ = std::make_unique<QApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  app_qt::register_builtin_fonts(font_faces);
  app_qt::apply_default_text_settings();
  loop_ = std::make_unique<app_qt::ApplicationLoop>(false);
  loop_->boot();
  if (!run_until([] { return !QApplication::topLevelWidgets().empty(); }, std::chrono::seconds(10))) {
    std::fprintf(stderr, "the first window did not open\n");
    std::exit(1);
  }
  // The condition never holds, so this simply pumps events for 300 ms; the false it returns is
  // expected and dropped.
  run_until([] { return false; }, std::chrono::milliseconds(300));  // the first view is shown
}

// Takes things down in the reverse of their start: the loop while QApplication still exists,
// QApplication while its X server still runs, and the home last. A failed removal is ignored,
// since a destructor has nobody to report it to.
GuiSession::~GuiSession() {
  loop_.reset();
  application_.reset();
  display_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

// The condition is tested before the deadline, so one that already holds gives true even with a
// limit of zero. A slow event handler can overrun the limit, as the clock is read only between
// rounds.
bool GuiSession::run_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    QApplication::sendPostedEvents();
  }
  return true;
}

// Only a press is sent, with no release, to the first visible top-level window; without one the
// key is dropped silently. Qt's queue owns the event once it is posted.
void GuiSession::post_key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) {
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
      return;
    }
  }
}

bool GuiSession::open_tab() {
  // Ctrl with a letter yields its control character as text: T is 0x54, and its low five bits are
  // 0x14.
  post_key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(0x14)));
  return run_until([&] { return surface() != nullptr && pane() != nullptr; }, std::chrono::seconds(10));
}

const pane_table::PaneSession* GuiSession::pane() const {
  const std::optional<dock::PaneId> focused = runtime::focused_pane_id(loop_->app());
  return focused ? loop_->app().panes.find(*focused) : nullptr;
}

// Hidden surfaces are passed over.
app_qt::PaneSurface* GuiSession::surface() const {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    for (QWidget* child : window->findChildren<QWidget*>()) {
      if (auto* found = dynamic_cast<app_qt::PaneSurface*>(child); found && found->isVisible()) return found;
    }
  }
  return nullptr;
}

std::string GuiSession::screen_text() const {
  const pane_table::PaneSession* session = pane();
  if (!session) return {};
  auto screen = session->terminal->screen();
  // Held over all rows, so that the text is one state of the screen and not a mix of two.
  std::lock_guard lock(screen->mutex);
  std::string text;
  for (std::uint16_t row = 0; row < screen->screen.rows; ++row)
    text += vt::screen_row_text(screen->screen, row) + "\n";
  return text;
}

}  // namespace velbrin::bench
