/*
 * Frees the heap value that an AppMessage owns through its pointer.
 */
#include "app/app_message.h"

namespace velbrin::app {

AppMessage::~AppMessage() { delete value_; }

}  // namespace velbrin::app
