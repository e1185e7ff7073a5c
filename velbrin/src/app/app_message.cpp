#include "app/app_message.h"

// The variant's copy, comparison and destruction each have a file of their own
// (app_message_copy.cpp, app_message_equality.cpp, app_message_destroy.cpp): instantiated for
// every alternative and its nested records, one file holding all of them needs more memory and
// time than a sanitizer build can spare.

#include <array>

#include "app/message_catalogue.h"

namespace velbrin::app {

AppMessage::AppMessage() : value_(new AppMessageVariant()) {}

AppMessage::AppMessage(AppMessage&& other) noexcept : value_(other.value_) {
  other.value_ = new AppMessageVariant();
}

AppMessage& AppMessage::operator=(AppMessage&& other) noexcept {
  std::swap(value_, other.value_);
  return *this;
}

// A variant's number is its index (checked below).
std::uint16_t AppMessage::number() const { return static_cast<std::uint16_t>(value_->index()); }

void* AppMessage::payload(std::uint16_t number) {
  if (value_->index() != number) return nullptr;
  return std::visit([](auto& variant) -> void* { return &variant; }, *value_);
}

AppMessageVariant& AppMessage::variant() { return *value_; }

std::uint16_t message_number(const AppMessage& message) { return message.number(); }

// Every catalogue number has its variant, declared at the position of its number.
template <std::size_t... I>
constexpr bool variants_in_order(std::index_sequence<I...>) {
  constexpr std::array<std::uint16_t, sizeof...(I)> numbers = {
      std::variant_alternative_t<I, AppMessageVariant>::kNumber...};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] != i) return false;
  }
  return true;
}
static_assert(std::variant_size_v<AppMessageVariant> == kMessageCount);
static_assert(variants_in_order(std::make_index_sequence<std::variant_size_v<AppMessageVariant>>{}));

}  // namespace velbrin::app
