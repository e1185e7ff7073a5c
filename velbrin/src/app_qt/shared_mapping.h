#pragma once

#include <cstddef>

namespace velbrin::app_qt {

// True where `bytes` from `bits` lie in one shared mapping of this process, as a segment the X
// server reads through shared memory does; a heap or other private mapping is false.
bool lies_in_shared_mapping(const void* bits, std::size_t bytes);

}  // namespace velbrin::app_qt
