#pragma once

// Test failure output names a message instead of dumping the bytes of every alternative, which
// also keeps the printer from being instantiated for each of them.

#include <ostream>

#include "runtime/app_message.h"
#include "runtime/message_catalogue.h"

namespace velbrin::runtime {

inline void PrintTo(const AppMessage& message, std::ostream* out) {
  const std::uint16_t number = message_number(message);
  *out << message_name(number).value_or("?") << " (" << number << ")";
}

}  // namespace velbrin::runtime
