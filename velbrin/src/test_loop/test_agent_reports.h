#pragma once

// The test loop's waiting side: each poll looks at the report files of the sent requests, reads a
// report once two polls in a row found it at the same non-zero length, and gives up on requests
// that have had no report for two hours. A read report is pasted into the session under test.

#include <chrono>

#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "test_loop/messages.h"
#include "test_loop/state.h"

namespace velbrin::test_loop {

// How long a test agent has to write its report.
inline constexpr std::chrono::seconds kTestReportTimeout{7201};

// The read tasks of the complete reports; nothing in the isolated GUI.
runtime::Task poll_test_agent_reports(TestLoopState& loop, runtime::StatusNoticeState& notice,
                                      std::chrono::steady_clock::time_point now, bool isolated);

// Pastes the report with its header into the session under test and shows its verdict, or says
// why it could not.
void take_test_report(const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                      const TestReportRead& read);

}  // namespace velbrin::test_loop
