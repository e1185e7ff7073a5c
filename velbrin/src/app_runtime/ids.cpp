#include "app_runtime/ids.h"

#include <fmt/format.h>

namespace velbrin::app {

std::string window_id_text(WindowId id) { return fmt::format("Id({})", id.value); }

}  // namespace velbrin::app
