#pragma once

// Atoms of an X connection, asked for together: one round trip for a whole list. Each is made
// when missing, so that a connection opened before a window manager started reads its word later.

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace velbrin::x11_atoms {

// The properties a window's look is read from: the window manager's word on its states, and its
// opacity.
inline constexpr std::string_view kNetWmState = "_NET_WM_STATE";
inline constexpr std::string_view kWmState = "WM_STATE";
inline constexpr std::string_view kWindowOpacity = "_NET_WM_WINDOW_OPACITY";

// `atoms[i]` becomes the atom named `names[i]`, XCB_ATOM_NONE where the server gave none; the
// spans are of one length.
void intern_atoms(xcb_connection_t* connection, std::span<const std::string_view> names,
                  std::span<xcb_atom_t> atoms);

template <std::size_t N>
std::array<xcb_atom_t, N> intern_atoms(xcb_connection_t* connection,
                                       const std::array<std::string_view, N>& names) {
  std::array<xcb_atom_t, N> atoms{};
  intern_atoms(connection, names, atoms);
  return atoms;
}

}  // namespace velbrin::x11_atoms
