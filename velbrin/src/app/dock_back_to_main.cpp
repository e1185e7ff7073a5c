#include "app/dock_back_to_main.h"

#include "workspace/dock_back.h"

namespace velbrin::app {

native_surface::DockBack dock_back_to_main(App& app) {
  return [&app](WindowId detached) { return handlers::redock_to_main(app, detached); };
}

}  // namespace velbrin::app
