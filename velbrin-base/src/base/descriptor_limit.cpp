/*
 * Reads the soft descriptor limit and fits a connection count under it.
 */
#include "base/descriptor_limit.h"

#include <sys/resource.h>

#include <algorithm>

namespace velbrin {

std::uint64_t open_file_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return limit.rlim_cur;
}

std::uint64_t connections_within(std::uint64_t wanted, std::uint64_t limit, std::uint64_t reserve) {
  // Compared first because unsigned subtraction would wrap: limit 50 with reserve 100 gives 0,
  // raised to 1 below.
  const std::uint64_t room = limit > reserve ? limit - reserve : 0;
  return std::max<std::uint64_t>(1, std::min(wanted, room));
}

}  // namespace velbrin
