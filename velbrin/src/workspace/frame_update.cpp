#include "workspace/frame_update.h"

#include <chrono>
#include <utility>

#include "base/overloaded.h"

namespace velbrin::workspace {
namespace {

// Clears the status notice once 4 whole seconds have passed since it was posted.
runtime::Task handle_status_notice_tick(runtime::StatusNoticeState& notice,
                                        std::chrono::steady_clock::time_point now) {
  if (notice.status_notice && now - notice.status_notice->posted >= std::chrono::seconds(4))
    notice.status_notice.reset();
  return {};
}

}  // namespace

runtime::Task update_frame(runtime::StatusNoticeState& notice, agent_state::AgentsState& agents,
                           runtime::FamilyMessage<FrameMessages>& message) {
  return message.visit(Overloaded{
      // Nothing asked: the empty message, which moved-from messages also hold.
      [](runtime::Ignored&) { return runtime::Task{}; },
      [&](StatusNoticeTick&) { return handle_status_notice_tick(notice, std::chrono::steady_clock::now()); },
      [&](ShowStatusNotice& shown) {
        if (shown.text) runtime::show_status_notice(notice, std::move(*shown.text));
        return runtime::Task{};
      },
      [&](ProjectLoadTick&) {
        ++agents.project_load_ticks;
        return runtime::Task{};
      },
  });
}

}  // namespace velbrin::workspace
