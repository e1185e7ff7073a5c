#include "app/app_update.h"

#include "app/message_catalogue.h"
#include "app/message_stats.h"
#include "app/window_handlers.h"

namespace velbrin::app {
namespace {

template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

}  // namespace

Task app_update(App& app, AppMessage message, const UpdateContext& context) {
  if (context.stats_enabled) record_message(message_class(message_number(message)));

  return std::visit(
      Overloaded{
          [&](WindowOpened& opened) { return handle_window_opened(app, opened); },
          [&](WindowClosed& closed) { return handle_window_closed(app, closed.window); },
          [&](WindowCloseRequested& request) { return handle_window_close_requested(app, request.window); },
          [&](WindowFocused& focused) { return handle_window_focused(app, focused.window); },
          [&](WindowUnfocused&) {
            app.keyboard_modifiers = 0;
            return Task{};
          },
          [&](WindowGeometryChanged& changed) { return handle_window_geometry(app, changed); },
          [&](StatusNoticeTick&) { return handle_status_notice_tick(app, std::chrono::steady_clock::now()); },
          [&](auto&) { return Task{}; },
      },
      message.variant());
}

}  // namespace velbrin::app
