#pragma once

// A view of a message known to hold one of a family's variants, whose visit must name every
// variant of the family. A family's update therefore does not compile while one of its variants
// has no arm.

#include <array>
#include <cstdint>
#include <type_traits>

#include "runtime/app_message.h"
#include "runtime/message_catalogue.h"
#include "runtime/message_type_list.h"

namespace velbrin::runtime {

namespace message_detail {

// No family holds it: a visitor that takes it has a catch-all arm.
struct OutsideEveryFamily {};

template <class... T>
constexpr std::array<std::uint8_t, kMessageCount> positions_in(MessageTypeList<T...>) {
  std::array<std::uint8_t, kMessageCount> positions{};
  std::uint8_t position = 0;
  ((positions[T::kNumber] = position++), ...);
  return positions;
}

}  // namespace message_detail

template <class Family>
class FamilyMessage;

template <class First, class... Rest>
class FamilyMessage<MessageTypeList<First, Rest...>> {
 public:
  // `message` holds a variant of this family.
  explicit FamilyMessage(AppMessage& message) : message_(message) {}

  // Calls `f` with the variant held; `f` takes every variant of the family.
  template <class F>
  decltype(auto) visit(F&& f) {
    static_assert(!std::is_invocable_v<F&, message_detail::OutsideEveryFamily&>,
                  "a family's update names each of its variants: no catch-all arm");
    using Result = std::invoke_result_t<F&, First&>;
    static constexpr std::array<Result (*)(F&, AppMessage&), 1 + sizeof...(Rest)> kCalls{
        [](F& visitor, AppMessage& message) -> Result { return visitor(*message.get_if<First>()); },
        [](F& visitor, AppMessage& message) -> Result { return visitor(*message.get_if<Rest>()); }...};
    return kCalls[kPositions[message_.number()]](f, message_);
  }

  AppMessage& message() { return message_; }

 private:
  static constexpr std::array<std::uint8_t, kMessageCount> kPositions =
      message_detail::positions_in(MessageTypeList<First, Rest...>{});

  AppMessage& message_;
};

}  // namespace velbrin::runtime
