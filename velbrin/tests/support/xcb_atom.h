#pragma once

// An atom of a test's own X connection, made when missing; XCB_ATOM_NONE when the server does not
// answer.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace velbrin::test_support {

inline xcb_atom_t intern_atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace velbrin::test_support
