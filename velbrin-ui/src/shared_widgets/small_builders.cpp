/*
 * Computes a context menu's outer box from its entry counts.
 */
#include "shared_widgets/small_builders.h"

#include <algorithm>

namespace velbrin::shared_widgets {

element::Size context_menu_size(std::size_t items, std::size_t separators, float scale) {
  const auto n = static_cast<float>(std::min<std::size_t>(items, 65535));
  const auto k = static_cast<float>(std::min<std::size_t>(separators, 65535));
  // Without the check an empty menu would get -1 gaps; 3 entries and 1 separator have 3.
  const float gaps = n + k > 0 ? n + k - 1 : 0;
  return {220 * scale + 8 * scale, 28 * scale * n + 8 * scale + k + 2 * scale * gaps};
}

}  // namespace velbrin::shared_widgets
