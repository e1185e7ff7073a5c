/*
 * Keeps the held variant in a heap-allocated AppMessageVariant owned through value_, visits it to
 * answer for its number or payload, and checks at compile time that the alternatives stand in
 * catalogue order.
 */
#include "app/app_message.h"

#include <array>

#include "app/message_catalogue.h"

namespace velbrin::app {

AppMessage::AppMessage() : value_(new AppMessageVariant()) {}

AppMessage::AppMessage(const AppMessage& other) : value_(new AppMessageVariant(*other.value_)) {}

// Takes over the pointer and gives the source a fresh default variant, so its destructor and later
// uses still find a non-null value_.
AppMessage::AppMessage(AppMessage&& other) noexcept : value_(other.value_) {
  other.value_ = new AppMessageVariant();
}

AppMessage& AppMessage::operator=(const AppMessage& other) {
  if (this != &other) *value_ = *other.value_;
  return *this;
}

// The old value goes to the source, whose destructor frees it; assigning a message to itself
// changes nothing.
AppMessage& AppMessage::operator=(AppMessage&& other) noexcept {
  std::swap(value_, other.value_);
  return *this;
}

AppMessage::~AppMessage() { delete value_; }

bool operator==(const AppMessage& a, const AppMessage& b) { return *a.value_ == *b.value_; }

std::uint16_t AppMessage::number() const {
  return std::visit([](const auto& variant) { return std::decay_t<decltype(variant)>::kNumber; }, *value_);
}

void* AppMessage::payload(std::uint16_t number) {
  return std::visit(
      [number](auto& variant) -> void* {
        return std::decay_t<decltype(variant)>::kNumber == number ? &variant : nullptr;
      },
      *value_);
}

AppMessageVariant& AppMessage::variant() { return *value_; }

std::uint16_t message_number(const AppMessage& message) { return message.number(); }

// Every catalogue number has its variant, declared at the position of its number.
template <std::size_t... I>
constexpr bool variants_in_order(std::index_sequence<I...>) {
  constexpr std::array<std::uint16_t, sizeof...(I)> numbers = {
      std::variant_alternative_t<I, AppMessageVariant>::kNumber...};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // If the alternatives at positions 1 and 2 changed places, numbers[1] would be 2 and the build
    // would stop.
    if (numbers[i] != i) return false;
  }
  return true;
}
static_assert(std::variant_size_v<AppMessageVariant> == kMessageCount);
static_assert(variants_in_order(std::make_index_sequence<std::variant_size_v<AppMessageVariant>>{}));

}  // namespace velbrin::app
