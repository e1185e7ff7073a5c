#pragma once

// A window manager's part in the journeys, whose private X server runs none: the ICCCM WM_STATE
// (Iconic and back to Normal), which Qt reads to tell the program the window was minimised or
// restored; _NET_WM_STATE_HIDDEN; and a window over the whole screen. The program's occlusion
// stream learns of the window's own states from the toolkit's connection. The window itself stays
// mapped, so a journey still reads what the program draws.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace velbrin::journeys {

// ICCCM window states.
inline constexpr long kNormalState = 1;
inline constexpr long kIconicState = 3;

inline void set_wm_state(Display* display, Window window, long state) {
  const Atom wm_state = XInternAtom(display, "WM_STATE", False);
  const long data[2] = {state, None};
  XChangeProperty(display, window, wm_state, wm_state, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data), 2);
  XFlush(display);
}

inline void set_hidden(Display* display, Window window, bool hidden) {
  const Atom net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom states[1] = {XInternAtom(display, "_NET_WM_STATE_HIDDEN", False)};
  XChangeProperty(display, window, net_wm_state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states), hidden ? 1 : 0);
  XFlush(display);
}

// An opaque window over everything, mapped. Larger than the screen on every side, so that it hides
// the whole window even after the band that a window's shadow and borders take.
inline Window cover_screen(Display* display) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  const Window cover =
      XCreateWindow(display, DefaultRootWindow(display), -100, -100, 1800, 1200, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, cover);
  XFlush(display);
  return cover;
}

}  // namespace velbrin::journeys
