/*
 * Routes each test loop message to its handler by type, supplying the current time where one is
 * needed. A message that matches no branch changes nothing and returns an empty task.
 */
#include "handlers/test_loop_update.h"

#include <chrono>
#include <utility>

#include "handlers/test_agent_dialog.h"
#include "handlers/test_agent_reports.h"

namespace velbrin::handlers {

bool is_test_loop_message(std::uint16_t number) {
  // Relies on the numbering: any message numbered between these two, ends included, counts as one
  // of the loop's.
  return number >= app::TestAgentDialogOpened::kNumber && number <= app::TestReportRead::kNumber;
}

app::Task update_test_loop(app::App& app, app::AppMessage& message, bool isolated) {
  using std::chrono::steady_clock;
  if (const auto* open = message.get_if<app::TestAgentDialogOpened>()) {
    open_test_agent_dialog(app, dock::PaneId{open->target_session});
  } else if (auto* edited = message.get_if<app::TestRequestEdited>()) {
    edit_test_request(app, std::move(edited->action));
  } else if (auto* changed = message.get_if<app::TestAgentInstructionsChanged>()) {
    // An edit that arrives after the dialog has closed is dropped, as is a late agent choice
    // below.
    if (app.test_agent_dialog) app.test_agent_dialog->app_under_test = std::move(changed->text);
  } else if (auto* chosen = message.get_if<app::TestAgentChosen>()) {
    if (app.test_agent_dialog)
      app.test_agent_dialog->selected = app::TestAgentChoice{std::move(chosen->label), chosen->session_index};
  } else if (message.get_if<app::TestRequestSent>()) {
    // The request gets both clocks: wall time in milliseconds since the Unix epoch, and steady
    // time, which does not jump when the system clock is set.
    const auto unix_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    send_test_request(app, unix_ms, steady_clock::now());
  } else if (message.get_if<app::TestAgentDialogClosed>()) {
    close_test_agent_dialog(app);
  } else if (message.get_if<app::TestLoopTick>()) {
    return poll_test_agent_reports(app, steady_clock::now(), isolated);
  } else if (const auto* read = message.get_if<app::TestReportRead>()) {
    take_test_report(app, *read);
  }
  return {};
}

}  // namespace velbrin::handlers
