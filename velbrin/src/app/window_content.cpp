#include "app/window_content.h"

#include "app/window_view.h"

namespace velbrin::app {

view::WindowContentView window_content(const App& app) {
  return
      [&app](WindowId id, const WindowState& window) { return view::window_content_view(app, id, window); };
}

}  // namespace velbrin::app
