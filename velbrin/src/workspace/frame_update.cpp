#include "app/family_updates.h"

#include <chrono>
#include <utility>

#include "app_runtime/status_notice.h"
#include "base/overloaded.h"
#include "workspace/window_bookkeeping.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<FrameMessages>& message) {
  App& app = scope.app;
  return message.visit(Overloaded{
      // Nothing asked: the empty message, which moved-from messages also hold.
      [](Ignored&) { return Task{}; },
      [&](StatusNoticeTick&) { return handle_status_notice_tick(app, std::chrono::steady_clock::now()); },
      [&](ShowStatusNotice& notice) {
        if (notice.text) app::show_status_notice(app, std::move(*notice.text));
        return Task{};
      },
      [&](ProjectLoadTick&) {
        ++app.project_load_ticks;
        return Task{};
      },
  });
}

}  // namespace velbrin::app
