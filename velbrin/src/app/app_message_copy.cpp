#include "app/app_message.h"

#include <utility>

namespace velbrin::app {

AppMessage::AppMessage(const AppMessage& other) : value_(new AppMessageVariant(*other.value_)) {}

// Copy and swap: the variant's own copy assignment would instantiate a second, larger set of
// functions for every alternative.
AppMessage& AppMessage::operator=(const AppMessage& other) {
  if (this != &other) {
    AppMessage copy(other);
    std::swap(value_, copy.value_);
  }
  return *this;
}

}  // namespace velbrin::app
