#pragma once

// The test loop: the test agent dialog, requests and reports. Each variant keeps its catalogue
// number (message_catalogue.h).

#include "panes/test_agent_request.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::test_loop {

struct TestRequestEdited {
  static constexpr std::uint16_t kNumber = 311;
  runtime::TextEditorAction action;
  friend bool operator==(const TestRequestEdited&, const TestRequestEdited&) = default;
};
struct TestAgentInstructionsChanged {
  static constexpr std::uint16_t kNumber = 312;
  std::string text;
  friend bool operator==(const TestAgentInstructionsChanged&, const TestAgentInstructionsChanged&) = default;
};
struct TestAgentChosen {
  static constexpr std::uint16_t kNumber = 313;
  std::string label;
  std::uint64_t session_index = 0;
  friend bool operator==(const TestAgentChosen&, const TestAgentChosen&) = default;
};
struct TestRequestSent {
  static constexpr std::uint16_t kNumber = 314;
  friend bool operator==(const TestRequestSent&, const TestRequestSent&) = default;
};
struct TestAgentDialogClosed {
  static constexpr std::uint16_t kNumber = 315;
  friend bool operator==(const TestAgentDialogClosed&, const TestAgentDialogClosed&) = default;
};
struct TestLoopTick {
  static constexpr std::uint16_t kNumber = 316;
  friend bool operator==(const TestLoopTick&, const TestLoopTick&) = default;
};
struct TestReportRead {
  static constexpr std::uint16_t kNumber = 317;
  runtime::Outcome<std::string> report;
  std::string title;
  std::uint64_t target_session = 0;
  friend bool operator==(const TestReportRead&, const TestReportRead&) = default;
};

// The family's variants, in catalogue order.
using TestLoopMessages =
    runtime::MessageTypeList<panes::TestAgentDialogOpened, TestRequestEdited, TestAgentInstructionsChanged,
                             TestAgentChosen, TestRequestSent, TestAgentDialogClosed, TestLoopTick,
                             TestReportRead>;

}  // namespace velbrin::test_loop
