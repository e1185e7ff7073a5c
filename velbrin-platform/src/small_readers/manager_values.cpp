#include "small_readers/manager_values.h"

namespace velbrin::small_readers {

std::string_view source_state_name(SourceState state) {
  return kSourceStateNames[static_cast<std::size_t>(state)];
}

}  // namespace velbrin::small_readers
