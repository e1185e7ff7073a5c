/*
 * Compares two messages by the values they point to, so both pointers must be set.
 */
#include "app/app_message.h"

namespace velbrin::app {

bool operator==(const AppMessage& a, const AppMessage& b) { return *a.value_ == *b.value_; }

}  // namespace velbrin::app
