#pragma once

// The test loop's records: the "Send to test agent" dialog, which hands a test request from one
// session to another local session acting as test agent, and the requests whose report file the
// loop waits for.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velbrin::test_loop {

// A session that can act as the test agent: its pick-list label and its pane slot.
struct TestAgentChoice {
  std::string label;
  std::uint64_t session_index = 0;
  friend bool operator==(const TestAgentChoice&, const TestAgentChoice&) = default;
};

struct TestAgentDialog {
  std::string requirement;     // mirrors the request editor
  std::string app_under_test;  // how to launch the application, or where it is served
  std::vector<TestAgentChoice> targets;
  std::optional<TestAgentChoice> selected;
  std::uint64_t source_session = 0;  // the pane the dialog was opened on; the report goes back there
  friend bool operator==(const TestAgentDialog&, const TestAgentDialog&) = default;
};

// A sent test request waiting for its report file.
struct PendingTestAgent {
  std::uint64_t target_session = 0;  // the pane under test, which gets the report
  std::uint64_t test_agent = 0;      // the pane whose agent writes the report
  std::filesystem::path report_path;
  std::string title;  // the requirement, which heads the pasted report
  std::chrono::steady_clock::time_point started;
  // The file's length at the last poll that found it; a report is complete once two polls agree.
  std::optional<std::uint64_t> seen_length;
};

}  // namespace velbrin::test_loop
