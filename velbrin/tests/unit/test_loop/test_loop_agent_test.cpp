// The whole test loop against real sessions: the request goes into a stand-in agent on a
// pseudo-terminal, which writes its report where the request says; the polls read it back into
// the session under test.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../../support/blocking_jobs.h"
#include "../../support/recording_programs.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "panes/session_panes.h"
#include "stores/testloop_hints.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace velbrin::test_loop {
namespace {

namespace fs = std::filesystem;
using testing_support::eventually;

// Answers every request it reads with a passing report at the path the request names.
constexpr std::string_view kAgent =
    "while IFS= read -r line; do case \"$line\" in .velbrin/reports/*) mkdir -p .velbrin/reports && "
    "printf 'RESULT: PASS\\nthe cart keeps its items\\n' > \"$line\";; esac; done";

std::string file_text(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

TEST(TestLoop, AStandInAgentsReportComesBackIntoTheSessionUnderTest) {
  testing_support::TempFolder temp;
  testing_support::RecordingPrograms agents({"claude"}, "pwd", [](std::string_view) { return kAgent; });
  const fs::path shop = temp.path() / "shop";
  const fs::path workspace = temp.path() / "agent";
  fs::create_directories(shop);
  fs::create_directories(workspace);

  app::App app;
  app.testloop_hint_store = temp.path() / "testloop_hints.json";
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  const app::UpdateContext context;
  const auto send = [&](runtime::AppMessage message) {
    test_support::settle(app, app::app_update(app, std::move(message), context), context);
  };
  // The session under test keeps what is pasted into it.
  const dock::PaneId target =
      panes::start_pane_session(
          app, app, app, app, app::window_content(app),
          session::PtyCommand{
              .program = "/bin/sh", .args = {"-c", "cat > received.txt"}, .cwd = shop.string()},
          "shop", {}, session::AgentKind::ClaudeCode)
          .value();
  const dock::PaneId agent =
      panes::start_pane_session(app, app, app, app, app::window_content(app),
                                session::PtyCommand{.program = "claude", .cwd = workspace.string()}, "agent",
                                {}, session::AgentKind::ClaudeCode)
          .value();
  EXPECT_EQ(agents.record("claude"), fs::canonical(workspace).string() + "\n");
  {
    std::lock_guard lock(app.panes.find(target)->view->lock);
    app.panes.find(target)->view->selection_text_cache = "check the cart";
  }

  send(panes::TestAgentDialogOpened{target.value});
  ASSERT_TRUE(app.test_agent_dialog);
  ASSERT_EQ(app.test_agent_dialog->selected->session_index, agent.value);
  send(TestAgentInstructionsChanged{"npm start"});
  send(TestRequestSent{});
  ASSERT_EQ(app.pending_test_agents.size(), 1u) << (app.status_notice ? app.status_notice->text : "");
  EXPECT_EQ(stores::testloop_hint_for(app.testloop_hint_store, shop.string()), "npm start");

  const auto injected = [&] {
    send(TestLoopTick{});
    return app.status_notice && app.status_notice->text == "report received \u2192 injected (Pass)";
  };
  ASSERT_TRUE(eventually(injected)) << (app.status_notice ? app.status_notice->text : "");
  EXPECT_TRUE(app.pending_test_agents.empty());
  const std::string expected =
      "[automated GUI test report \u2014 for: check the cart]\nRESULT: PASS\nthe cart keeps its items\n"
      // then Enter, which the terminal hands on as a line end
      "\n";
  EXPECT_TRUE(eventually([&] { return file_text(shop / "received.txt") == expected; }))
      << file_text(shop / "received.txt");
}

}  // namespace
}  // namespace velbrin::test_loop
