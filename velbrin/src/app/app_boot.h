#pragma once

// Application boot: the initial application state, read from every configuration file and
// local store the interface needs at once.

#include <string_view>

#include "app/app_state.h"

namespace velbrin::app {

// Idle only outside an isolated session and when both release constants are non-blank.
self_update::UpdateState boot_update_state(bool isolated, std::string_view endpoint_template,
                                           std::string_view public_key);

// Runs once on the main thread after the per-user folders are resolved. A missing or broken
// source costs at most one line on standard error; the program stops ("DirectWrite init")
// only when no terminal glyph rasterizer can be built.
app::App app_boot();

}  // namespace velbrin::app
