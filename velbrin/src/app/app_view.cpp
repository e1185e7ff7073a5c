#include "app/app_view.h"

#include "app/window_view.h"

namespace velbrin::view {

AppElement app_view(const app::App& app, app::WindowId window) { return window_view(app, window); }

}  // namespace velbrin::view
