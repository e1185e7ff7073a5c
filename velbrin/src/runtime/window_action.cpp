/*
 * Prefixes the toolkit's error text, so "denied" becomes "window handle: denied".
 */
#include "runtime/window_action.h"

namespace velbrin::runtime {

std::string window_handle_error(const std::string& toolkit_error) {
  return "window handle: " + toolkit_error;
}

}  // namespace velbrin::runtime
