/*
 * Wraps redock_to_main as the callback type of the native surface, bound to the App by reference.
 */
#include "app/dock_back_to_main.h"

#include "app/dock_back.h"
#include "app/window_content.h"

namespace velbrin::app {

native_surface::DockBack dock_back_to_main(App& app) {
  return [&app](runtime::WindowId detached) {
    return redock_to_main(app, app, app, app, app, window_content(app), detached);
  };
}

}  // namespace velbrin::app
