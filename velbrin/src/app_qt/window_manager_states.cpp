/*
 * Recognises, among the toolkit's native events, property changes on a window's states or opacity,
 * by comparing their atoms with three interned once at construction.
 */
#include "app_qt/window_manager_states.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>

#include "x11_atoms/atoms.h"

namespace velbrin::app_qt {

WindowManagerStateNotices::WindowManagerStateNotices(xcb_connection_t* connection) {
  // The atoms then stay zero, which is XCB_ATOM_NONE; the check for it in tells() keeps them from
  // matching.
  if (connection == nullptr) return;
  atoms_ = x11_atoms::intern_atoms(
      connection, std::array<std::string_view, kAtomCount>{x11_atoms::kNetWmState, x11_atoms::kWmState,
                                                           x11_atoms::kWindowOpacity});
}

bool WindowManagerStateNotices::tells(const QByteArray& type, const void* message,
                                      std::uint32_t window) const {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks events sent by another client, so it is masked off before comparing the
  // type.
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
  return notice->window == window && notice->atom != XCB_ATOM_NONE &&
         std::find(atoms_.begin(), atoms_.end(), notice->atom) != atoms_.end();
}

WindowManagerStateNotices toolkit_window_manager_state_notices() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return WindowManagerStateNotices(x11 != nullptr ? x11->connection() : nullptr);
}

}  // namespace velbrin::app_qt
