/*
 * Builds and reads the plain text that passes between the two sessions. The request tells the
 * agent which path to write and which first line to use; the report poll relies on that path and
 * gui_test_verdict on that line, so the wording and the code that depends on it must change
 * together.
 */
#include "test_loop/test_texts.h"

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "textutil/utf32.h"

namespace velbrin::test_loop {
namespace {

constexpr std::size_t kTitleCharacters = 80;

}  // namespace

std::string gui_test_report_path(std::string_view id) {
  return ".velbrin/reports/" + std::string(id) + ".md";
}

std::string gui_test_request_text(const GuiTestRequest& request) {
  std::string text = "[velbrin automated GUI test request \u2014 id: " + request.id + "]\n";
  text +=
      "You are a GUI test agent. Using your computer-control/browser tools, drive the application below "
      "yourself and run the test. Do not ask me to run anything.\n\n";
  text += "## App under test\n";
  // A blank application leaves just the project line under this heading.
  const std::string_view app = trim_unicode_white_space(request.app);
  if (!app.empty()) text.append(app).append("\n");
  text += "Project: " + request.project + "\n\n";
  text += "## Test requirement\n" + request.requirement + "\n\n";
  text +=
      "## How to report\nWhen finished, write your full report (markdown) to this exact path, and only "
      "there:\n";
  text += gui_test_report_path(request.id) + "\n";
  text +=
      "Make the file's FIRST line exactly `RESULT: PASS` or `RESULT: FAIL`. Then describe what you did, what "
      "you observed (reference screenshot paths if useful), and any discrepancies from the requirement.\n";
  return text;
}

std::string gui_test_report_text(std::string_view title, std::string_view report) {
  // Cutting at a character's offset keeps multi-byte characters whole. The cut comes before the
  // trim, so a title of 10 spaces and 100 letters keeps 70 letters.
  const std::string_view cut = title.substr(0, utf8_offset_of_char(title, kTitleCharacters));
  return "[automated GUI test report \u2014 for: " + std::string(trim_unicode_white_space(cut)) + "]\n" +
         utf8_lossy(report);
}

GuiTestVerdict gui_test_verdict(std::string_view report) {
  constexpr std::string_view kPrefix = "result:";
  // Without a line feed, find returns npos and the whole report counts as the first line. Trimming
  // also removes the carriage return of a CRLF ending.
  const std::string first =
      textutil::ascii_lower(trim_unicode_white_space(report.substr(0, report.find('\n'))));
  if (!first.starts_with(kPrefix)) return GuiTestVerdict::Unclear;
  const std::string_view rest = trim_unicode_white_space(std::string_view(first).substr(kPrefix.size()));
  // A prefix is enough: "RESULT: Passed with notes" is a Pass, whereas "# RESULT: PASS" was
  // already unclear at the check above.
  if (rest.starts_with("pass")) return GuiTestVerdict::Pass;
  if (rest.starts_with("fail")) return GuiTestVerdict::Fail;
  return GuiTestVerdict::Unclear;
}

std::string_view gui_test_verdict_name(GuiTestVerdict verdict) {
  switch (verdict) {
    case GuiTestVerdict::Pass:
      return "Pass";
    case GuiTestVerdict::Fail:
      return "Fail";
    case GuiTestVerdict::Unclear:
      break;
  }
  return "Unknown";
}

}  // namespace velbrin::test_loop
