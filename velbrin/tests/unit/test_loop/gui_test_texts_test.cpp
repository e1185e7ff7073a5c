/*
 * Pins the exact wording of the GUI test request and report header, and how a report's text
 * becomes a verdict. The request tells the agent to put its result on the first line, and the
 * verdict cases read that same line back. Full string comparisons mean that a change to the
 * wording or blank lines must be repeated here.
 */
#include "test_loop/test_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin::test_loop {
namespace {

TEST(GuiTestTexts, RequestNamesTheAppTheProjectTheRequirementAndTheReportPath) {
  // The padded command must appear trimmed in the request, and the id appears in both the heading
  // and the report path.
  const std::string text = gui_test_request_text(
      {"tl-1700000000000-3", "The login form rejects a wrong password.", "  npm start \n", "shop"});
  EXPECT_EQ(
      text,
      "[velbrin automated GUI test request \u2014 id: tl-1700000000000-3]\n"
      "You are a GUI test agent. Using your computer-control/browser tools, drive the application below "
      "yourself and run the test. Do not ask me to run anything.\n"
      "\n"
      "## App under test\n"
      "npm start\n"
      "Project: shop\n"
      "\n"
      "## Test requirement\n"
      "The login form rejects a wrong password.\n"
      "\n"
      "## How to report\n"
      "When finished, write your full report (markdown) to this exact path, and only there:\n"
      ".velbrin/reports/tl-1700000000000-3.md\n"
      "Make the file's FIRST line exactly `RESULT: PASS` or `RESULT: FAIL`. Then describe what you did, "
      "what you observed (reference screenshot paths if useful), and any discrepancies from the "
      "requirement.\n");
}

TEST(GuiTestTexts, ABlankAppLeavesTheProjectLineRightUnderItsHeading) {
  // An app of spaces trims to nothing, and its line is then left out instead of leaving an empty
  // one above the project.
  const std::string text = gui_test_request_text({"tl-1-0", "r", "   ", "web"});
  EXPECT_NE(text.find("## App under test\nProject: web\n\n"), std::string::npos) << text;
}

TEST(GuiTestTexts, ReportHeaderCutsTheTitleToEightyCharactersThenTrims) {
  // This is 84 characters: the cut at 80 keeps the 79 letters and one space, which the later trim
  // removes. Trimming first would give the same result here, so the next case settles the order.
  const std::string long_title = std::string(79, 'a').append(" tail");
  EXPECT_EQ(gui_test_report_text(long_title, "RESULT: PASS\n"),
            "[automated GUI test report \u2014 for: " + std::string(79, 'a') + "]\nRESULT: PASS\n");
  // Characters, not bytes: the two leading spaces count, so 78 of the two-byte letters stay.
  const auto letters = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "\u00e9";
    return text;
  };
  EXPECT_EQ(gui_test_report_text("  " + letters(81), ""),
            "[automated GUI test report \u2014 for: " + letters(78) + "]\n");
  EXPECT_EQ(gui_test_report_text(" check ",
                                 "a\xff"
                                 "b"),
            "[automated GUI test report \u2014 for: check]\na\uFFFDb");
}

TEST(GuiTestTexts, VerdictComesFromTheFirstLineOnly) {
  // Case and spacing around the words are ignored, and text may follow PASS, as in "passed". A
  // shortened "PAS", a different label or a result on the second line stays Unclear.
  const struct {
    const char* report;
    GuiTestVerdict verdict;
  } cases[] = {
      {"RESULT: PASS\ndetails", GuiTestVerdict::Pass},
      {"  RESULT:  Pass (all good)\n", GuiTestVerdict::Pass},
      {"result:passed", GuiTestVerdict::Pass},
      {"Result: Passed with notes", GuiTestVerdict::Pass},
      {"RESULT:FAIL", GuiTestVerdict::Fail},
      {"RESULT: FAIL\r\n", GuiTestVerdict::Fail},
      {"RESULT: ok", GuiTestVerdict::Unclear},
      {"RESULT: PAS", GuiTestVerdict::Unclear},
      {"Summary\nRESULT: PASS", GuiTestVerdict::Unclear},
      {"RESULTS: PASS", GuiTestVerdict::Unclear},
      {"", GuiTestVerdict::Unclear},
  };
  for (const auto& c : cases) EXPECT_EQ(gui_test_verdict(c.report), c.verdict) << c.report;
  EXPECT_EQ(gui_test_verdict_name(GuiTestVerdict::Pass), "Pass");
  EXPECT_EQ(gui_test_verdict_name(GuiTestVerdict::Fail), "Fail");
  // The displayed name differs from the enumerator here.
  EXPECT_EQ(gui_test_verdict_name(GuiTestVerdict::Unclear), "Unknown");
}

}  // namespace
}  // namespace velbrin::test_loop
