#include "workspace/frame_update.h"

#include <chrono>
#include <utility>

#include "base/overloaded.h"

namespace velbrin::app {
namespace {

// Clears the status notice once 4 whole seconds have passed since it was posted.
Task handle_status_notice_tick(StatusNoticeState& notice, std::chrono::steady_clock::time_point now) {
  if (notice.status_notice && now - notice.status_notice->posted >= std::chrono::seconds(4))
    notice.status_notice.reset();
  return {};
}

}  // namespace

Task update_frame(StatusNoticeState& notice, AgentsState& agents, FamilyMessage<FrameMessages>& message) {
  return message.visit(Overloaded{
      // Nothing asked: the empty message, which moved-from messages also hold.
      [](Ignored&) { return Task{}; },
      [&](StatusNoticeTick&) { return handle_status_notice_tick(notice, std::chrono::steady_clock::now()); },
      [&](ShowStatusNotice& shown) {
        if (shown.text) show_status_notice(notice, std::move(*shown.text));
        return Task{};
      },
      [&](ProjectLoadTick&) {
        ++agents.project_load_ticks;
        return Task{};
      },
  });
}

}  // namespace velbrin::app
