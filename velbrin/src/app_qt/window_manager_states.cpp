#include "app_qt/window_manager_states.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace velbrin::app_qt {

WindowManagerStateNotices::WindowManagerStateNotices(xcb_connection_t* connection) {
  if (connection == nullptr) return;
  constexpr std::array<std::string_view, kAtomCount> kNames = {"_NET_WM_STATE", "WM_STATE",
                                                               "_NET_WM_WINDOW_OPACITY"};
  std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
  for (std::size_t i = 0; i < kNames.size(); ++i)
    cookies[i] =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(kNames[i].size()), kNames[i].data());
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
    atoms_[i] = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
  }
}

bool WindowManagerStateNotices::tells(const QByteArray& type, const void* message,
                                      std::uint32_t window) const {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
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
