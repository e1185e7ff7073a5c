#pragma once

// An SSH destination's "user@host", split where ssh splits it: at the last "@".

#include <string_view>

namespace velbrin::textutil {

struct UserAtHost {
  std::string_view user;  // empty: the destination names no user
  std::string_view host;  // whatever follows the last "@", a port or an alias included
};

UserAtHost split_user_at_host(std::string_view destination);

}  // namespace velbrin::textutil
