/*
 * Both parts are views into the caller's text, which must outlive them.
 */
#include "textutil/user_at_host.h"

namespace velbrin::textutil {

UserAtHost split_user_at_host(std::string_view destination) {
  const std::size_t at = destination.rfind('@');
  if (at == std::string_view::npos) return {{}, destination};
  // "a@b@c" gives user "a@b" and host "c".
  return {destination.substr(0, at), destination.substr(at + 1)};
}

}  // namespace velbrin::textutil
