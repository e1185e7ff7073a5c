#pragma once

// The toolkit's connection hears of every property change of the program's own windows (it reads
// their states itself). Among them this tells those the occlusion stream's look reads (the window
// manager's word on a window's states, its opacity), which that stream's connection does not ask
// for: the toolkit sets a window's user time at every key, and each would wake that stream for
// nothing.

#include <QByteArray>
#include <array>
#include <cstdint>

struct xcb_connection_t;

namespace velbrin::app_qt {

class WindowManagerStateNotices {
 public:
  // The states' atoms on `connection`; with none (off X11) no event tells.
  explicit WindowManagerStateNotices(xcb_connection_t* connection);
  // Whether the native event `message` of kind `type` is a new word (_NET_WM_STATE, WM_STATE,
  // _NET_WM_WINDOW_OPACITY) on `window`'s states.
  bool tells(const QByteArray& type, const void* message, std::uint32_t window) const;

 private:
  static constexpr std::size_t kAtomCount = 3;
  std::array<std::uint32_t, kAtomCount> atoms_{};
};

// On the toolkit's own connection.
WindowManagerStateNotices toolkit_window_manager_state_notices();

}  // namespace velbrin::app_qt
