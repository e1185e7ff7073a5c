#include "test_loop/update.h"

#include <chrono>
#include <utility>

#include "base/overloaded.h"
#include "test_loop/test_agent_dialog.h"
#include "test_loop/test_agent_reports.h"

namespace velbrin::handlers {

app::Task update_test_loop(app::PanesState& panes, app::TestLoopState& loop, app::StatusNoticeState& notice,
                           app::FamilyMessage<app::TestLoopMessages>& message, bool isolated) {
  using app::Task;
  using std::chrono::steady_clock;
  return message.visit(Overloaded{
      [&](app::TestAgentDialogOpened& open) {
        open_test_agent_dialog(panes, loop, dock::PaneId{open.target_session});
        return Task{};
      },
      [&](app::TestRequestEdited& edited) {
        edit_test_request(loop, std::move(edited.action));
        return Task{};
      },
      [&](app::TestAgentInstructionsChanged& changed) {
        if (loop.test_agent_dialog) loop.test_agent_dialog->app_under_test = std::move(changed.text);
        return Task{};
      },
      [&](app::TestAgentChosen& chosen) {
        if (loop.test_agent_dialog)
          loop.test_agent_dialog->selected =
              app::TestAgentChoice{std::move(chosen.label), chosen.session_index};
        return Task{};
      },
      [&](app::TestRequestSent&) {
        const auto unix_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
        send_test_request(panes, loop, notice, unix_ms, steady_clock::now());
        return Task{};
      },
      [&](app::TestAgentDialogClosed&) {
        close_test_agent_dialog(loop);
        return Task{};
      },
      [&](app::TestLoopTick&) {
        return poll_test_agent_reports(loop, notice, steady_clock::now(), isolated);
      },
      [&](app::TestReportRead& read) {
        take_test_report(panes, notice, read);
        return Task{};
      },
  });
}

}  // namespace velbrin::handlers
