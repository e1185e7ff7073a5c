#pragma once

// The toolkit driver on Qt: frameless top-level windows, the actions tasks ask for, and the
// events of those windows handed on as runtime events.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app_qt/pane_sources.h"
#include "app_qt/window_manager_states.h"
#include "element/default_styles.h"
#include "runtime/runtime_event.h"
#include "runtime/toolkit_action.h"
#include "runtime/window_on_top.h"

namespace velbrin::app_qt {

using EventSink = std::function<void(const runtime::RuntimeEvent&, runtime::Capture, runtime::WindowId)>;
// Shared with the windows, emptied when the toolkit goes so late events go nowhere.
using SharedEventSink = std::shared_ptr<EventSink>;

class AppWindow;
class HostTree;
class WindowHost;

class QtToolkit final : public runtime::ToolkitDriver {
 public:
  QtToolkit(EventSink events, std::function<float(runtime::WindowId)> scale_factor);
  ~QtToolkit() override;

  void execute(const runtime::ToolkitAction& action) override;
  runtime::WindowReply run_window_action(const runtime::WindowAction& action) override;

  // Sets every window's title.
  void set_titles(const std::string& title);

  QWidget* window(runtime::WindowId id) const;
  // The window the user sees at a screen point in `reference`'s logical units, from the X
  // server's stacking; unknown on other platforms and over a pop-up of ours.
  runtime::WindowOnTop window_on_top(runtime::WindowId reference, element::Point screen) const;
  // The window's content host; none for a window that is not open.
  WindowHost* host(runtime::WindowId id) const;
  // Hands a freshly built tree to the window's host.
  // `built_for`: the window's logical size the view was made for.
  void show_view(runtime::WindowId id, std::unique_ptr<HostTree> tree,
                 std::optional<element::Size> built_for = std::nullopt);
  // The window keeps its tree; its panes repaint where their picture changed.
  void refresh_panes(runtime::WindowId id);
  // The window's keys wait from now on, and go on to what holds its keyboard once released.
  void hold_keys(runtime::WindowId id);
  void release_held_keys(runtime::WindowId id);
  // A question another window shows takes this window's keys (see WindowHost).
  void set_keys_asked_elsewhere(runtime::WindowId id, bool asked);
  // Whether the window is seen; its panes stop drawing while it is not.
  void set_window_drawn(runtime::WindowId id, bool drawn);
  // Handed to every window's host, those open and those opened later.
  void set_pane_sources(PaneSources sources);
  // The stock look of nodes without a style, given to each host with its next tree.
  void set_toolkit_theme(const element::ToolkitTheme& theme) { toolkit_theme_ = theme; }
  // Every window shows the trees of the last batch: a focus request that came before its field
  // existed is tried once more, then dropped.
  void views_shown();

 private:
  void open(const runtime::OpenWindow& open);
  void close(runtime::WindowId id);
  // What a window was opened with that bounds its size from below, kept for a change of scale.
  struct LeastSize {
    std::optional<runtime::Size> min_size;
    bool resizable = true;
  };
  static void apply_least_size(QWidget& window, const LeastSize& least, float scale, const QSize& area);
  AppWindow* app_window(runtime::WindowId id) const;
  bool focus_text_input(const runtime::FocusTextInput& focus);

  SharedEventSink events_;
  std::function<float(runtime::WindowId)> scale_factor_;
  // Asked for once: every window is on the toolkit's one connection.
  WindowManagerStateNotices state_notices_ = toolkit_window_manager_state_notices();
  element::ToolkitTheme toolkit_theme_ = element::kDarkToolkitTheme;
  std::unordered_map<runtime::WindowId, QPointer<AppWindow>> windows_;
  std::unordered_map<runtime::WindowId, LeastSize> least_sizes_;
  std::string title_;
  PaneSources pane_sources_;
  // A task's focus request runs before the view of the same batch is shown, which may be the
  // one that makes the field.
  std::optional<runtime::FocusTextInput> pending_focus_;
};

}  // namespace velbrin::app_qt
