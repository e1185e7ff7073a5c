#include "x11_atoms/atoms.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace velbrin::x11_atoms {

void intern_atoms(xcb_connection_t* connection, std::span<const std::string_view> names,
                  std::span<xcb_atom_t> atoms) {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  cookies.reserve(names.size());
  for (const std::string_view name : names)
    cookies.push_back(xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()));
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    // A failed request's error is taken here, not left for the connection's event queue.
    xcb_generic_error_t* error = nullptr;
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], &error);
    atoms[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    std::free(error);
  }
}

}  // namespace velbrin::x11_atoms
