#pragma once

// AppMessage: every change the GUI asks of the application state. It holds any variant that
// carries its number in the catalogue (message_catalogue.h), which is its statistics index; the
// variants are grouped in families by feature (each feature's messages.h), listed by the
// composition root (app/message_families.h), each family with its own update.

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "runtime/ignored_message.h"

namespace velbrin::runtime {

template <class T>
concept MessageVariant = requires {
  { T::kNumber } -> std::convertible_to<std::uint16_t>;
};

namespace message_detail {

// What a message needs of its payload's type. One table per variant, made only where that
// variant is built: no translation unit instantiates copy, comparison or destruction for all
// variants at once, which a single variant type over the whole catalogue did.
struct PayloadOps {
  void* (*copy)(const void* payload);
  void (*destroy)(void* payload);
  bool (*equal)(const void* a, const void* b);
};

// Variants without fields share one stateless instance, so they never allocate.
template <class T>
inline constinit T empty_payload{};

template <class T>
void* payload_of(T&& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_empty_v<V>) {
    return &empty_payload<V>;
  } else {
    return new V(std::forward<T>(value));
  }
}

template <class T>
inline constexpr PayloadOps kPayloadOps{
    [](const void* payload) -> void* { return payload_of(*static_cast<const T*>(payload)); },
    [](void* payload) {
      if constexpr (!std::is_empty_v<T>) delete static_cast<T*>(payload);
    },
    [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); },
};

}  // namespace message_detail

// One message: its catalogue number and an owned payload of that variant. A moved-from message
// holds `Ignored`.
class AppMessage {
 public:
  AppMessage() noexcept : AppMessage(Ignored{}) {}
  template <MessageVariant T>
  AppMessage(T value)  // NOLINT(google-explicit-constructor): messages convert from their variants
      : number_(T::kNumber),
        payload_(message_detail::payload_of(std::move(value))),
        ops_(&message_detail::kPayloadOps<T>) {}
  AppMessage(const AppMessage& other);
  AppMessage(AppMessage&& other) noexcept;
  AppMessage& operator=(const AppMessage& other);
  AppMessage& operator=(AppMessage&& other) noexcept;
  ~AppMessage();

  friend bool operator==(const AppMessage& a, const AppMessage& b);

  // The catalogue number of the variant held.
  std::uint16_t number() const { return number_; }

  template <MessageVariant T>
  bool holds() const {
    return number_ == T::kNumber;
  }
  template <MessageVariant T>
  T* get_if() {
    return holds<T>() ? static_cast<T*>(payload_) : nullptr;
  }
  template <MessageVariant T>
  const T* get_if() const {
    return holds<T>() ? static_cast<const T*>(payload_) : nullptr;
  }

 private:
  std::uint16_t number_;
  void* payload_;  // owned unless the variant has no fields
  const message_detail::PayloadOps* ops_;
};

// The variant's catalogue number.
std::uint16_t message_number(const AppMessage& message);

}  // namespace velbrin::runtime
