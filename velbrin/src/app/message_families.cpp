#include "app/message_families.h"

namespace velbrin::app {

namespace {

// Every catalogue number has exactly one variant, in exactly one family.
template <class... Family>
constexpr bool families_partition_catalogue(MessageFamilyList<Family...>) {
  std::array<int, kMessageCount> seen{};
  bool in_range = true;
  const auto count = [&]<class... T>(MessageTypeList<T...>) {
    ((T::kNumber < kMessageCount ? ++seen[T::kNumber] : (in_range = false, 0)), ...);
  };
  (count(Family{}), ...);
  for (const int times : seen) {
    if (times != 1) return false;
  }
  return in_range;
}
static_assert(families_partition_catalogue(AppMessageFamilies{}));

}  // namespace

}  // namespace velbrin::app
