// Showing the Orchestrators view starts the loopback workbench once, opens its address with the
// access key in the fragment, and exiting stops it.
#include "handlers/orchestrator_workbench.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../support/shell_pane.h"
#include "app/app_update.h"
#include "app/window_handlers.h"
#include "orchestrator_web/web_host.h"
#include "os/unique_fd.h"
#include "testing/temp_folder.h"

namespace velbrin::handlers {
namespace {

constexpr app::WindowId kWindow{1};

// Runs the task's one blocking job and returns its message.
app::AppMessage run_job(app::Task task) {
  EXPECT_EQ(task.items.size(), 1u);
  auto* job = task.items.empty() ? nullptr : std::get_if<app::BlockingJob>(&task.items.front());
  EXPECT_NE(job, nullptr);
  return job ? job->run() : app::AppMessage(app::ShellOpenDone{});
}

// The messages of the task's blocking jobs that report a workbench start; showing the view also
// lists the records browser's folder, which is left aside here.
std::vector<app::AppMessage> workbench_starts(app::Task task) {
  std::vector<app::AppMessage> starts;
  for (app::TaskItem& item : task.items) {
    auto* job = std::get_if<app::BlockingJob>(&item);
    if (job == nullptr) continue;
    app::AppMessage message = job->run();
    if (message.get_if<app::OrchestratorWorkbenchStarted>()) starts.push_back(std::move(message));
  }
  return starts;
}

// Whether something accepts a connection on 127.0.0.1 at the port of the address.
bool answers(const std::string& address) {
  const auto port = static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
  os::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
}

struct Workbench {
  testing_support::TempFolder config;
  app::App app;
  test_support::RecordingOpener opener;
  app::UpdateContext context{.desktop = &opener, .config_dir = config.path()};

  Workbench() {
    app::handle_window_opened(app, app::WindowOpened{std::nullopt, kWindow, app::WindowKind::Main});
  }
  app::Task send(app::AppMessage message) { return app::app_update(app, std::move(message), context); }
  const app::WindowState& window() const { return app.window_states.at(kWindow); }
};

TEST(OrchestratorWorkbench, ShowingTheViewStartsTheServerOnceAndOpensItsAddress) {
  Workbench w;
  app::Task start = w.send(app::ToggleWindowSidePanelView{kWindow, app::SidePanelView::Managers});
  EXPECT_EQ(w.window().side_panel_view, app::SidePanelView::Managers);
  EXPECT_TRUE(w.app.workbench_starting);
  // While the start runs, showing the view again starts nothing more.
  w.send(app::ToggleWindowSidePanelView{kWindow, app::SidePanelView::Projects});
  EXPECT_TRUE(workbench_starts(w.send(app::ToggleWindowSidePanelView{kWindow, app::SidePanelView::Managers}))
                  .empty());

  std::vector<app::AppMessage> started = workbench_starts(std::move(start));
  ASSERT_EQ(started.size(), 1u);
  app::Task opened = w.send(std::move(started.front()));
  EXPECT_FALSE(w.app.workbench_starting);
  ASSERT_TRUE(w.app.workbench_server);
  EXPECT_TRUE(w.opener.opened.empty()) << "the address is opened on the blocking pool";
  EXPECT_EQ(run_job(std::move(opened)), app::AppMessage(app::ShellOpenDone{}));
  ASSERT_EQ(w.opener.opened.size(), 1u);
  const std::string& address = w.opener.opened.front();
  EXPECT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
  // A one-time start code in the fragment, never the key.
  EXPECT_EQ(address.find("/#code="), address.size() - 7 - 64) << address;
  EXPECT_TRUE(answers(address.substr(0, address.find('/', 7))));

  // A running server is kept.
  w.send(app::ToggleWindowSidePanelView{kWindow, app::SidePanelView::Projects});
  EXPECT_TRUE(workbench_starts(w.send(app::ToggleWindowSidePanelView{kWindow, app::SidePanelView::Managers}))
                  .empty());
  EXPECT_FALSE(w.app.workbench_starting);

  const std::weak_ptr<orchestrator_web::WebHostHandle> server = w.app.workbench_server;
  stop_orchestrator_workbench(w.app);
  EXPECT_TRUE(server.expired());
  EXPECT_FALSE(answers(address.substr(0, address.find('/', 7))));
}

TEST(OrchestratorWorkbench, TheSameViewAgainHidesThePanel) {
  Workbench w;
  ASSERT_EQ(w.window().side_panel_view, app::SidePanelView::Projects);
  ASSERT_FALSE(w.window().side_panel_collapsed);
  EXPECT_TRUE(w.send(app::ToggleWindowSidePanelView{kWindow, app::SidePanelView::Projects}).empty());
  EXPECT_TRUE(w.window().side_panel_collapsed);
  EXPECT_FALSE(w.app.workbench_starting);
  // Hidden, the panel comes back with the view asked for.
  w.send(app::ToggleWindowSidePanelView{kWindow, app::SidePanelView::AgentDock});
  EXPECT_FALSE(w.window().side_panel_collapsed);
  EXPECT_EQ(w.window().side_panel_view, app::SidePanelView::AgentDock);
}

TEST(OrchestratorWorkbench, AnIsolatedSessionStartsNoServer) {
  Workbench w;
  w.context.isolated = true;
  EXPECT_TRUE(workbench_starts(w.send(app::ToggleWindowSidePanelView{kWindow, app::SidePanelView::Managers}))
                  .empty());
  EXPECT_EQ(w.window().side_panel_view, app::SidePanelView::Managers);
  EXPECT_FALSE(w.app.workbench_starting);
  EXPECT_TRUE(w.opener.opened.empty());
}

TEST(OrchestratorWorkbench, FailuresBecomeNotices) {
  Workbench w;
  w.app.workbench_starting = true;
  EXPECT_TRUE(w.send(app::OrchestratorWorkbenchStarted{fail(std::string("port taken"))}).empty());
  EXPECT_FALSE(w.app.workbench_starting);
  ASSERT_TRUE(w.app.status_notice);
  EXPECT_EQ(w.app.status_notice->text, "Velbrin 无法启动 Orchestrator 工作台：port taken");

  w.send(app::ShellOpenDone{std::string("no browser")});
  EXPECT_EQ(w.app.status_notice->text, "no browser");
}

}  // namespace
}  // namespace velbrin::handlers
