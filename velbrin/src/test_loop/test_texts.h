#pragma once

// The texts of the test loop: the request pasted into the test agent's session, the header that
// carries its report back into the session under test, and the verdict read from the report.

#include <cstdint>
#include <string>
#include <string_view>

namespace velbrin::test_loop {

struct GuiTestRequest {
  std::string id;           // "tl-<unix ms>-<counter>"
  std::string requirement;  // what the test agent is to verify
  std::string app;          // how to launch or reach the application under test; may be blank
  std::string project;      // the last folder name of the session under test
};

enum class GuiTestVerdict : std::uint8_t { Pass, Fail, Unclear };

// Where the test agent writes its report, relative to its working folder.
std::string gui_test_report_path(std::string_view id);

// The request: who the agent is, the application and project, the requirement, and where and how
// to report; ends with a line feed.
std::string gui_test_request_text(const GuiTestRequest& request);

// "[automated GUI test report — for: <title>]", a line feed and the report: the title is cut to
// its first 80 characters and then trimmed; the report's ill-formed UTF-8 becomes U+FFFD.
std::string gui_test_report_text(std::string_view title, std::string_view report);

// From the report's first line, trimmed and lower-cased: "result:" followed (after white space)
// by "pass" or "fail"; anything else is unclear.
GuiTestVerdict gui_test_verdict(std::string_view report);

// "Pass", "Fail", "Unknown".
std::string_view gui_test_verdict_name(GuiTestVerdict verdict);

}  // namespace velbrin::test_loop
