/*
 * Builds a window's element tree by delegating to window_view.
 */
#include "app/app_view.h"

#include "app/window_view.h"

namespace velbrin::app {

runtime::AppElement app_view(const app::App& app, runtime::WindowId window) {
  return window_view(app, window);
}

}  // namespace velbrin::app
