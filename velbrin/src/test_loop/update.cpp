/*
 * Routes each test loop message to the code that changes the state, and reads the clocks here so
 * that the functions it calls receive the time as an argument. Handlers take their message by
 * reference and may move its text out, so a message should not be used again after the visit.
 */
#include "test_loop/update.h"

#include <chrono>
#include <utility>

#include "base/overloaded.h"
#include "test_loop/test_agent_dialog.h"
#include "test_loop/test_agent_reports.h"

namespace velbrin::test_loop {

runtime::Task update_test_loop(runtime::PanesState& panes, TestLoopState& loop,
                               runtime::StatusNoticeState& notice,
                               runtime::FamilyMessage<TestLoopMessages>& message, bool isolated) {
  using runtime::Task;
  using std::chrono::steady_clock;
  return message.visit(Overloaded{
      [&](panes::TestAgentDialogOpened& open) {
        open_test_agent_dialog(panes, loop, dock::PaneId{open.target_session});
        return Task{};
      },
      [&](TestRequestEdited& edited) {
        edit_test_request(loop, std::move(edited.action));
        return Task{};
      },
      [&](TestAgentInstructionsChanged& changed) {
        // A change that arrives after the dialog has closed is dropped.
        if (loop.test_agent_dialog) loop.test_agent_dialog->app_under_test = std::move(changed.text);
        return Task{};
      },
      [&](TestAgentChosen& chosen) {
        // The pair is stored as sent, without a lookup in the dialog's targets.
        if (loop.test_agent_dialog)
          loop.test_agent_dialog->selected = TestAgentChoice{std::move(chosen.label), chosen.session_index};
        return Task{};
      },
      [&](TestRequestSent&) {
        // Wall-clock time goes into the request id, while the steady clock measures the wait, so
        // setting the system time does not shorten or extend it.
        const auto unix_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
        send_test_request(panes, loop, notice, unix_ms, steady_clock::now());
        return Task{};
      },
      [&](TestAgentDialogClosed&) {
        close_test_agent_dialog(loop);
        return Task{};
      },
      [&](TestLoopTick&) { return poll_test_agent_reports(loop, notice, steady_clock::now(), isolated); },
      [&](TestReportRead& read) {
        take_test_report(panes, notice, read);
        return Task{};
      },
  });
}

}  // namespace velbrin::test_loop
