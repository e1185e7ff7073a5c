#include "app_qt/x_server_sync.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace velbrin::app_qt {

void wait_for_qt_x_requests() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  // Any round trip: its reply comes after every earlier request was carried out.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace velbrin::app_qt
