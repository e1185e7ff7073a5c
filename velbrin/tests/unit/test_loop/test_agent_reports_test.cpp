/*
 * Follows a pending run from its first poll to the report typed into the session under test. A
 * poll compares the report file's length with the one seen before and hands out a read job once
 * the two agree; the job's result is a message, and handling that message does the typing and sets
 * the notice. Time is passed in as an offset from a fixed start, so two hours go by without
 * waiting.
 */
#include "test_loop/test_agent_reports.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "../../support/test_loop_desk.h"
#include "test_loop/report_read.h"

namespace velbrin::test_loop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pane_table::SessionKind;
using test_support::TestLoopDesk;

const auto kStart = std::chrono::steady_clock::time_point{} + 10h;

// One pending run whose report folder exists but whose file does not. Sessions 4 and 5 are never
// added as panes, as polling works on the run and the file alone.
struct Polls : TestLoopDesk {
  fs::path report = temp.path() / "agent/.velbrin/reports/tl-1-0.md";
  Polls() {
    fs::create_directories(report.parent_path());
    app.pending_test_agents.push_back({.target_session = 4,
                                       .test_agent = 5,
                                       .report_path = report,
                                       .title = "check the cart",
                                       .started = kStart,
                                       .seen_length = std::nullopt});
  }
  void write(const std::string& text, std::ios::openmode mode = std::ios::trunc) {
    // The stream is a temporary that closes at the end of the statement, so the full length is on
    // disk before the next poll.
    std::ofstream(report, std::ios::binary | mode) << text;
  }
  // The messages of the poll's read tasks, their jobs run here.
  std::vector<runtime::AppMessage> poll(std::chrono::steady_clock::duration after, bool isolated = false) {
    std::vector<runtime::AppMessage> read;
    // The loop binds to a member of the returned temporary, which keeps the whole result alive
    // while its jobs run. A task that is not a blocking job would throw here.
    for (runtime::TaskItem& item : poll_test_agent_reports(app, app, kStart + after, isolated).items)
      read.push_back(std::get<runtime::BlockingJob>(item).run());
    return read;
  }
};

// The poll at 2s stores length 13. The append makes it 18, so the poll at 3s sees a change and
// stores 18; at 4s it is still 18 and the file is read. The run is removed when its read is handed
// out, which is why a further poll finds nothing.
TEST(TestAgentReports, AReportIsReadOnceTwoPollsFindItAtTheSameLength) {
  Polls p;
  EXPECT_TRUE(p.poll(1s).empty());
  EXPECT_EQ(p.app.pending_test_agents.front().seen_length, std::nullopt) << "no file yet";
  p.write("RESULT: PASS\n");
  EXPECT_TRUE(p.poll(2s).empty());
  p.write("more\n", std::ios::app);
  EXPECT_TRUE(p.poll(3s).empty()) << "still growing";
  EXPECT_EQ(p.app.pending_test_agents.front().seen_length, 18u);
  EXPECT_EQ(p.poll(4s), (std::vector<runtime::AppMessage>{
                            TestReportRead{std::string("RESULT: PASS\nmore\n"), "check the cart", 4}}));
  EXPECT_TRUE(p.app.pending_test_agents.empty());
  EXPECT_TRUE(p.poll(5s).empty()) << "a report is read once";
}

// At 7200.9 seconds the run is still waiting and at 7201 it is given up. An empty file has the
// same length, 0, at both earlier polls and still does not count as a finished report.
TEST(TestAgentReports, RunsWithoutAReportTimeOutAfterTwoHours) {
  const struct {
    const char* name;
    std::optional<std::string> file;  // none: no report file at all
  } cases[] = {{"no file", std::nullopt}, {"empty file", std::string()}};
  for (const auto& c : cases) {
    Polls p;
    if (c.file) p.write(*c.file);
    EXPECT_TRUE(p.poll(1s).empty()) << c.name;
    EXPECT_TRUE(p.poll(7200s + 900ms).empty()) << c.name;
    EXPECT_EQ(p.app.pending_test_agents.size(), 1u) << c.name;
    EXPECT_EQ(p.notice(), "") << c.name;
    EXPECT_TRUE(p.poll(7201s).empty()) << c.name;
    EXPECT_TRUE(p.app.pending_test_agents.empty()) << c.name;
    EXPECT_EQ(p.notice(), "test agent: no report (timed out)") << c.name;
  }
}

TEST(TestAgentReports, TheIsolatedGuiPollsNothing) {
  Polls p;
  p.write("RESULT: PASS\n");
  EXPECT_TRUE(p.poll(1s, true).empty());
  EXPECT_TRUE(p.poll(2s, true).empty());
  // This is well past the two hours, so in an isolated program a run does not time out either.
  EXPECT_TRUE(p.poll(9000s, true).empty());
  ASSERT_EQ(p.app.pending_test_agents.size(), 1u);
  EXPECT_EQ(p.app.pending_test_agents.front().seen_length, std::nullopt);
  EXPECT_EQ(p.notice(), "");
}

TEST(TestAgentReports, TheReadRefusesWhatIsNoReport) {
  testing_support::TempFolder temp;
  const fs::path big = temp.path() / "big.md";
  std::ofstream(big).close();
  // Resizing gives the file a length one byte over the limit without writing that much data.
  fs::resize_file(big, kTestReportLimit + 1);
  const fs::path fifo = temp.path() / "fifo.md";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    fs::path path;
    // An empty text matches any error message, for cases where only the refusal itself matters.
    const char* says;
  } cases[] = {
      {temp.path() / "gone.md", "No such file or directory"},
      {temp.path(), ""},
      {big, "larger than"},
      {fifo, ""},
  };
  for (const auto& c : cases) {
    const runtime::Outcome<std::string> read = read_test_report(c.path);
    ASSERT_FALSE(read.has_value()) << c.path;
    EXPECT_NE(read.error().find(c.says), std::string::npos) << read.error();
  }
}

// The verdict in the notice is taken from the report's RESULT line, and a report without one is
// still typed in, as Unknown.
TEST(TestAgentReports, AReadReportIsPastedIntoTheSessionUnderTestWithItsVerdict) {
  TestLoopDesk d;
  const dock::PaneId target = d.add(SessionKind::ClaudeCode, "/w/shop");
  d.send(TestReportRead{std::string("RESULT: FAIL\nthe cart empties"), "check the cart", target.value});
  EXPECT_EQ(d.input_of(target),
            "[automated GUI test report \u2014 for: check the cart]\nRESULT: FAIL\nthe cart empties\r")
      << "submitted with Enter";
  EXPECT_EQ(d.notice(), "report received \u2192 injected (Fail)");

  // The recorded input is emptied so that the next check sees only what the next message typed.
  d.typed.at(target.value)->clear();
  d.send(TestReportRead{std::string("all fine"), "t", target.value});
  EXPECT_EQ(d.notice(), "report received \u2192 injected (Unknown)");

  d.typed.at(target.value)->clear();
  d.send(TestReportRead{fail(std::string("open /r.md: Permission denied")), "t", target.value});
  EXPECT_EQ(d.input_of(target), "");
  EXPECT_EQ(d.notice(), "report read failed: open /r.md: Permission denied");

  // No pane has the id 9: the report has nowhere to go and the notice says so.
  d.send(TestReportRead{std::string("RESULT: PASS"), "t", 9});
  EXPECT_EQ(d.notice(), "session not available");
}

}  // namespace
}  // namespace velbrin::test_loop
