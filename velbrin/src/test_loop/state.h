#pragma once

// The test loop's slice of the application state: the "Send to test agent" dialog, the requests
// waiting for their report and the hints file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "runtime/editor_content.h"
#include "test_loop/test_agent_records.h"

namespace velbrin::test_loop {

struct TestLoopState {
  // Filled by application boot: the application-under-test hints (none without their folder).
  std::optional<std::filesystem::path> testloop_hint_store;
  std::vector<PendingTestAgent> pending_test_agents;
  // The "Send to test agent" dialog and its request editor, present together while it is open;
  // the test agent of the last request sent, preselected next time; the count that names requests apart.
  std::optional<TestAgentDialog> test_agent_dialog;
  std::optional<runtime::EditorContent> test_request_editor;
  std::optional<std::uint64_t> last_test_agent;
  std::uint64_t test_request_counter = 0;
};

}  // namespace velbrin::test_loop
