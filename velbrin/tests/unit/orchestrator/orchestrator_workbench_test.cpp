// Showing the Orchestrators view starts the loopback workbench once and hands the browser a page
// file that opens its address with a one-time start code in the fragment; showing the view again
// leaves the browser alone, the panel's address row copies and opens it, and exiting stops it.
#include "orchestrator/workbench.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "../../support/shell_pane.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app_paths/app_paths.h"
#include "orchestrator_web/web_host.h"
#include "os/unique_fd.h"
#include "testing/eventually.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::orchestrator {
namespace {

constexpr runtime::WindowId kWindow{1};

// Runs the task's one blocking job and returns its message.
runtime::AppMessage run_job(runtime::Task task) {
  EXPECT_EQ(task.items.size(), 1u);
  auto* job = task.items.empty() ? nullptr : std::get_if<runtime::BlockingJob>(&task.items.front());
  EXPECT_NE(job, nullptr);
  return job ? job->run() : runtime::AppMessage(ShellOpenDone{});
}

// The messages of the task's blocking jobs that report a workbench start; showing the view also
// lists the records browser's folder, which is left aside here.
std::vector<runtime::AppMessage> workbench_starts(runtime::Task task) {
  std::vector<runtime::AppMessage> starts;
  for (runtime::TaskItem& item : task.items) {
    auto* job = std::get_if<runtime::BlockingJob>(&item);
    if (job == nullptr) continue;
    runtime::AppMessage message = job->run();
    if (message.get_if<OrchestratorWorkbenchStarted>()) starts.push_back(std::move(message));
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

// The address with its start code in the page a file URL the browser was handed names; empty
// without one.
std::string address_in_page(const std::string& handed) {
  if (!handed.starts_with("file://")) return "";
  std::ifstream in(handed.substr(7));
  std::stringstream text;
  text << in.rdbuf();
  std::smatch found;
  const std::string page = text.str();
  static const std::regex refresh(R"re(content="0; url=([^"]+)")re");
  return std::regex_search(page, found, refresh) ? found[1].str() : "";
}

struct Workbench {
  // The pages handed to the browser go below the cache folder: a fresh one.
  testing_support::TempFolder cache;
  testing_support::ScopedVariable cache_home{"XDG_CACHE_HOME", cache.path().string()};
  testing_support::TempFolder config;
  app::App app;
  test_support::RecordingOpener opener;
  app::UpdateContext context{.desktop = &opener, .config_dir = config.path()};

  Workbench() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
  }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
  const runtime::WindowState& window() const { return app.window_states.at(kWindow); }
};

TEST(OrchestratorWorkbench, ShowingTheViewStartsTheServerOnceAndOpensItsAddress) {
  Workbench w;
  runtime::Task start =
      w.send(workspace::ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Managers});
  EXPECT_EQ(w.window().side_panel_view, runtime::SidePanelView::Managers);
  EXPECT_TRUE(w.app.workbench_starting);
  // While the start runs, showing the view again starts nothing more.
  w.send(workspace::ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Projects});
  EXPECT_TRUE(workbench_starts(
                  w.send(workspace::ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Managers}))
                  .empty());

  std::vector<runtime::AppMessage> started = workbench_starts(std::move(start));
  ASSERT_EQ(started.size(), 1u);
  runtime::Task opened = w.send(std::move(started.front()));
  EXPECT_FALSE(w.app.workbench_starting);
  ASSERT_TRUE(w.app.workbench_server);
  EXPECT_TRUE(w.opener.opened.empty()) << "the address is opened on the blocking pool";
  EXPECT_EQ(run_job(std::move(opened)), runtime::AppMessage(ShellOpenDone{}));
  ASSERT_EQ(w.opener.opened.size(), 1u);
  // The browser's command line names a page file under the cache folder, never a code.
  const std::string handed = w.opener.opened.front();
  EXPECT_EQ(handed.rfind("file://" + (*app_paths().cache_dir / "workbench" / "open-").string(), 0), 0u)
      << handed;
  EXPECT_EQ(handed.find("#code="), std::string::npos) << handed;
  const std::string address = address_in_page(handed);
  const std::string served = *running_workbench_address(w.app);
  EXPECT_EQ(address.rfind(served + "#code=", 0), 0u) << address;
  EXPECT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
  // A one-time start code in the fragment, never the key.
  EXPECT_EQ(address.find("/#code="), address.size() - 7 - 64) << address;
  EXPECT_TRUE(answers(address.substr(0, address.find('/', 7))));

  // A running server stays in place: leaving the view and showing it again starts nothing and
  // hands the browser nothing.
  const orchestrator_web::WebHostHandle* running = w.app.workbench_server.get();
  for (const runtime::SidePanelView view :
       {runtime::SidePanelView::Projects, runtime::SidePanelView::Managers}) {
    runtime::Task shown = w.send(workspace::ToggleWindowSidePanelView{kWindow, view});
    for (runtime::TaskItem& item : shown.items)
      if (auto* job = std::get_if<runtime::BlockingJob>(&item)) {
        runtime::AppMessage message = job->run();
        EXPECT_FALSE(message.get_if<OrchestratorWorkbenchStarted>());
        EXPECT_FALSE(message.get_if<ShellOpenDone>()) << "the browser was handed the workbench again";
      }
  }
  EXPECT_FALSE(w.app.workbench_starting);
  EXPECT_EQ(w.app.workbench_server.get(), running);
  EXPECT_EQ(w.opener.opened.size(), 1u);

  const std::weak_ptr<orchestrator_web::WebHostHandle> server = w.app.workbench_server;
  stop_orchestrator_workbench(w.app);
  EXPECT_TRUE(server.expired());
  // At quit the host has stopped once the call returns: nothing answers where it served.
  EXPECT_FALSE(answers(address.substr(0, address.find('/', 7))));
}

// Presses one of the address row's buttons as the panel draws it.
runtime::Task press(Workbench& w, WorkbenchButton button, runtime::WindowId window = kWindow) {
  return w.send(OrchestratorBrowserEvent{browser_event::Workbench{button}, window,
                                         w.app.window_states.at(kWindow).manager_browser.request_generation});
}

// The clipboard texts the task asks the toolkit to set.
std::vector<std::string> copied(const runtime::Task& task) {
  std::vector<std::string> texts;
  for (const runtime::TaskItem& item : task.items) {
    const auto* action = std::get_if<runtime::ActionItem>(&item);
    if (action == nullptr) continue;
    if (const auto* set = std::get_if<runtime::SetClipboardText>(&action->action)) texts.push_back(set->text);
  }
  return texts;
}

TEST(OrchestratorWorkbench, TheAddressRowCopiesAndOpensTheRunningWorkbench) {
  Workbench w;
  runtime::Task start =
      w.send(workspace::ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Managers});
  // Nothing runs yet: the buttons do nothing.
  EXPECT_EQ(running_workbench_address(w.app), std::nullopt);
  EXPECT_TRUE(press(w, WorkbenchButton::CopyAddress).empty());
  EXPECT_TRUE(press(w, WorkbenchButton::Open).empty());

  std::vector<runtime::AppMessage> started = workbench_starts(std::move(start));
  ASSERT_EQ(started.size(), 1u);
  run_job(w.send(std::move(started.front())));
  ASSERT_TRUE(running_workbench_address(w.app));
  const std::string served = *running_workbench_address(w.app);
  EXPECT_EQ(served.find('#'), std::string::npos) << "what the panel shows opens nothing";

  const std::vector<std::string> copies = copied(press(w, WorkbenchButton::CopyAddress));
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].rfind(served + "#code=", 0), 0u) << copies[0];
  EXPECT_EQ(w.opener.opened.size(), 1u) << "copying opens nothing";
  EXPECT_EQ(run_job(press(w, WorkbenchButton::Open)), runtime::AppMessage(ShellOpenDone{}));
  ASSERT_EQ(w.opener.opened.size(), 2u);
  const std::string reopened = address_in_page(w.opener.opened[1]);
  EXPECT_EQ(reopened.rfind(served + "#code=", 0), 0u) << w.opener.opened[1];
  EXPECT_NE(reopened, copies[0]) << "each hand-over has its own code";
  EXPECT_NE(reopened, address_in_page(w.opener.opened[0]));
  EXPECT_NE(w.opener.opened[1], w.opener.opened[0]);

  // A window that does not show the Orchestrators, and an unknown one, get nothing.
  EXPECT_TRUE(press(w, WorkbenchButton::CopyAddress, runtime::WindowId{77}).empty());
  w.send(workspace::ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Projects});
  EXPECT_TRUE(press(w, WorkbenchButton::CopyAddress).empty());

  // A stopped server has no address any more.
  stop_orchestrator_workbench(w.app);
  EXPECT_EQ(running_workbench_address(w.app), std::nullopt);
}

TEST(OrchestratorWorkbench, TheSameViewAgainHidesThePanel) {
  Workbench w;
  ASSERT_EQ(w.window().side_panel_view, runtime::SidePanelView::Projects);
  ASSERT_FALSE(w.window().side_panel_collapsed);
  EXPECT_TRUE(
      w.send(workspace::ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Projects}).empty());
  EXPECT_TRUE(w.window().side_panel_collapsed);
  EXPECT_FALSE(w.app.workbench_starting);
  // Hidden, the panel comes back with the view asked for.
  w.send(workspace::ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::AgentDock});
  EXPECT_FALSE(w.window().side_panel_collapsed);
  EXPECT_EQ(w.window().side_panel_view, runtime::SidePanelView::AgentDock);
}

TEST(OrchestratorWorkbench, AnIsolatedSessionStartsNoServer) {
  Workbench w;
  w.context.isolated = true;
  EXPECT_TRUE(workbench_starts(
                  w.send(workspace::ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Managers}))
                  .empty());
  EXPECT_EQ(w.window().side_panel_view, runtime::SidePanelView::Managers);
  EXPECT_FALSE(w.app.workbench_starting);
  EXPECT_TRUE(w.opener.opened.empty());
}

TEST(OrchestratorWorkbench, FailuresBecomeNotices) {
  Workbench w;
  w.app.workbench_starting = true;
  EXPECT_TRUE(w.send(OrchestratorWorkbenchStarted{fail(std::string("port taken"))}).empty());
  EXPECT_FALSE(w.app.workbench_starting);
  ASSERT_TRUE(w.app.status_notice);
  EXPECT_EQ(w.app.status_notice->text, "Velbrin 无法启动 Orchestrator 工作台：port taken");

  w.send(ShellOpenDone{std::string("no browser")});
  EXPECT_EQ(w.app.status_notice->text, "no browser");
}

}  // namespace
}  // namespace velbrin::orchestrator
