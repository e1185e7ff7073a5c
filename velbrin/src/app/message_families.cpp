#include "app/message_families.h"

namespace velbrin::app {

namespace {

// Every catalogue number has exactly one variant, in exactly one family.
template <class... Family>
constexpr bool families_partition_catalogue(runtime::MessageFamilyList<Family...>) {
  std::array<int, runtime::kMessageCount> seen{};
  bool in_range = true;
  const auto count = [&]<class... T>(runtime::MessageTypeList<T...>) {
    ((T::kNumber < runtime::kMessageCount ? ++seen[T::kNumber] : (in_range = false, 0)), ...);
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
