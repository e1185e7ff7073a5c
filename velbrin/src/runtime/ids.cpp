/*
 * Writes the decimal number in parentheses; a default id gives "Id(0)".
 */
#include "runtime/ids.h"

#include <fmt/format.h>

namespace velbrin::runtime {

std::string window_id_text(WindowId id) { return fmt::format("Id({})", id.value); }

}  // namespace velbrin::runtime
