#include "computer_use/desktop_operations.h"
#include "computer_use/synthetic_input.h"

namespace velbrin::computer_use {
namespace {

template <class Operation>
auto in_session(Operation&& operation) -> decltype(operation(std::declval<const XSession&>())) {
  auto session = XSession::open();
  if (!session) return fail(session.error());
  return operation(*session);
}

class X11Desktop final : public DesktopOperations {
 public:
  expected<PngBytes, std::string> capture_window_png(std::uint32_t id) override {
    return computer_use::capture_window_png(id);
  }
  expected<PngBytes, std::string> capture_monitor_png() override {
    return computer_use::capture_monitor_png();
  }
  expected<ScreenSize, std::string> monitor_size() override { return computer_use::monitor_size(); }
  expected<std::vector<WindowListEntry>, std::string> list_top_level_windows() override {
    return in_session([](const XSession& session) { return computer_use::list_top_level_windows(session); });
  }
  expected<void, std::string> bring_window_to_foreground(std::uint32_t id) override {
    return in_session(
        [id](const XSession& session) { return computer_use::bring_window_to_foreground(session, id); });
  }
  expected<void, std::string> move_cursor_to(std::int32_t x, std::int32_t y) override {
    return in_session(
        [x, y](const XSession& session) { return computer_use::move_cursor_to(session, x, y); });
  }
  expected<void, std::string> click_at(std::int32_t x, std::int32_t y, std::string_view button,
                                       std::uint32_t count) override {
    return computer_use::click_at(x, y, button, count);
  }
  expected<void, std::string> scroll_wheel(std::int32_t dy, const std::stop_token& stop) override {
    return computer_use::scroll_wheel(dy, stop);
  }
  expected<void, std::string> type_unicode_text(std::string_view text) override {
    return computer_use::type_unicode_text(text);
  }
  expected<void, std::string> press_key_chord(std::string_view chord) override {
    return computer_use::press_key_chord(chord);
  }
};

}  // namespace

DesktopOperations& x11_desktop() {
  // Stateless: every operation opens and closes its own connection.
  static X11Desktop desktop;
  return desktop;
}

}  // namespace velbrin::computer_use
