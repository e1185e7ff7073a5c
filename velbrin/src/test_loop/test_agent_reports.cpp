/*
 * Finds finished reports by polling and delivers them. A poll sorts the pending runs three ways:
 * complete ones become read tasks, expired ones are dropped with a notice, and the rest wait for
 * the next poll. The result of a read reaches take_test_report when its run is no longer pending,
 * so a failed read is not tried again.
 */
#include "test_loop/test_agent_reports.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "panes/copy_paste.h"
#include "runtime/status_notice.h"
#include "test_loop/messages.h"
#include "test_loop/report_read.h"
#include "test_loop/test_texts.h"

namespace velbrin::test_loop {

runtime::Task poll_test_agent_reports(TestLoopState& loop, runtime::StatusNoticeState& notice,
                                      std::chrono::steady_clock::time_point now, bool isolated) {
  // Returns before the list is taken, so pending runs stay untouched.
  if (isolated) return {};
  std::vector<runtime::Task> reads;
  std::vector<PendingTestAgent> kept;
  for (PendingTestAgent& run : std::exchange(loop.pending_test_agents, {})) {
    std::error_code error;
    const std::uint64_t length = std::filesystem::file_size(run.report_path, error);
    if (!error) {
      // Polls that find 0, 1200, 3000 and 3000 bytes read the report on the fourth; an empty file
      // does not count as complete. This check precedes the timeout, so a report that settles late
      // is still read.
      if (length != 0 && run.seen_length == length) {
        reads.push_back(
            test_report_read_task(std::move(run.report_path), std::move(run.title), run.target_session));
        continue;
      }
      run.seen_length = length;
    }
    if (std::chrono::duration_cast<std::chrono::seconds>(now - run.started) >= kTestReportTimeout) {
      show_status_notice(notice, "test agent: no report (timed out)");
      continue;
    }
    kept.push_back(std::move(run));
  }
  loop.pending_test_agents = std::move(kept);
  return runtime::batch_tasks(std::move(reads));
}

void take_test_report(const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                      const TestReportRead& read) {
  if (!read.report) {
    show_status_notice(notice, "report read failed: " + read.report.error());
    return;
  }
  const pane_table::PaneSession* target = panes.panes.find(dock::PaneId{read.target_session});
  // The session may have ended while the report was being written or read.
  if (!target || target->exited->load()) {
    show_status_notice(notice, "session not available");
    return;
  }
  panes::paste_text_to_session(panes.panes, dock::PaneId{read.target_session},
                               gui_test_report_text(read.title, *read.report));
  show_status_notice(notice, fmt::format("report received \u2192 injected ({})",
                                         gui_test_verdict_name(gui_test_verdict(*read.report))));
}

}  // namespace velbrin::test_loop
