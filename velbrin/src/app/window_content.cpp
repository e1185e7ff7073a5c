/*
 * Wraps window_content_view in a callable that holds the App by reference, without copying it.
 */
#include "app/window_content.h"

#include "app/window_view.h"

namespace velbrin::app {

panes::WindowContentView window_content(const App& app) {
  return [&app](runtime::WindowId id, const runtime::WindowState& window) {
    return window_content_view(app, id, window);
  };
}

}  // namespace velbrin::app
