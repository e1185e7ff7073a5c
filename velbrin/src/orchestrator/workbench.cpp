/*
 * Runs the workbench server from the panel's side: start, hand-out of its address, and stop.
 * Showing the Orchestrators marks a start as under way and returns a background job, whose single
 * message leads to handle_workbench_started; that clears the mark, keeps the server and opens the
 * browser. The starting flag and the server pointer in OrchestratorState are shared by these steps
 * and keep a second start from running beside the first.
 */
#include "orchestrator/workbench.h"

#include <chrono>

#include "agents/dock_show.h"
#include "base/log.h"
#include "desktop/file_url.h"
#include "manager_storage/storage_paths.h"
#include "orchestrator/address_open.h"
#include "orchestrator/messages.h"
#include "orchestrator/records_browser.h"
#include "orchestrator_web/web_host.h"
#include "panes/terminal_sizes.h"
#include "runtime/status_notice.h"
#include "runtime/window_keyboard.h"

namespace velbrin::orchestrator {
namespace {

// How long the quit waits for commands the workbench is still running.
constexpr std::chrono::milliseconds kWorkbenchStopLimit{3000};

// The server's start on the blocking pool, delivered as one message.
runtime::Task start_workbench_task(orchestrator_web::WebHostOptions options) {
  // A refused start, a success and a job that could not be joined all arrive as
  // OrchestratorWorkbenchStarted. That matters because this message is what clears
  // workbench_starting; an ending without it would block later starts.
  return runtime::job_task(
      [options = std::move(options)] {
        auto started = orchestrator_web::start_orchestrator_web_server(options);
        if (!started)
          return runtime::AppMessage(OrchestratorWorkbenchStarted{fail(std::move(started.error()))});
        // Read before the next statement moves the server pointer into the handle.
        std::string address = (*started)->address();
        return runtime::AppMessage(
            OrchestratorWorkbenchStarted{WorkbenchHandle{std::move(address), std::move(*started)}});
      },
      [](const runtime::JoinFailure& failure) {
        return runtime::AppMessage(OrchestratorWorkbenchStarted{fail(runtime::join_failure_text(failure))});
      });
}

// The address that opens the running workbench once: a fresh one-time start code, never the key.
std::optional<runtime::Outcome<std::string>> opening_address(
    const orchestrator_state::OrchestratorState& orchestrator) {
  // No value means that no workbench runs, which the caller passes over in silence. An Outcome
  // holding an error means that one runs but gave no address, which the caller reports.
  if (!running_workbench_address(orchestrator)) return std::nullopt;
  auto address = orchestrator.workbench_server->new_workbench_address();
  if (!address) return fail(std::move(address.error()));
  return std::move(*address);
}

// Every hand-over of the workbench to the browser goes through here. A browser's command line is
// public, so it names only a page file the user alone can read, which holds the address; the
// file is written on the blocking pool.
runtime::Task open_workbench_task(const orchestrator_state::OrchestratorState& orchestrator,
                                  desktop::DesktopOpener* desktop) {
  if (!running_workbench_address(orchestrator)) return {};
  return open_address_task(
      desktop,
      [server = orchestrator.workbench_server]() -> runtime::Outcome<std::string> {
        // This runs later, off the update, so the lambda holds its own share of the server and
        // does not touch the state, whose pointer may have been reset by then.
        auto page = server->new_workbench_page();
        if (!page) return fail(std::move(page.error()));
        return desktop::file_url(*page);
      },
      "the desktop did not open the workbench address");
}

// A running workbench stays in place: the browser is not sent there again, the panel's Open
// button does that.
runtime::Task ensure_workbench(orchestrator_state::OrchestratorState& orchestrator,
                               runtime::StatusNoticeState& notice) {
  // Past this check the pointer is null or belongs to a finished server, so the reset below drops
  // nothing that still serves.
  if (running_workbench_address(orchestrator)) return {};
  orchestrator.workbench_server.reset();
  if (orchestrator.workbench_starting) return {};
  auto options = orchestrator_web::parse_orchestrator_web_options({});
  if (!options) {
    show_status_notice(notice, "无法准备 Orchestrator 工作台：" + options.error());
    return {};
  }
  // Set once the options are known to be good, because a failed parse sends no message that would
  // clear it. Until the job answers, showing the view again returns at the check above.
  orchestrator.workbench_starting = true;
  return start_workbench_task(std::move(*options));
}

}  // namespace

std::optional<std::string> running_workbench_address(
    const orchestrator_state::OrchestratorState& orchestrator) {
  // A finished server counts as not running even while the state still holds it, which lets
  // ensure_workbench replace it.
  if (!orchestrator.workbench_server || orchestrator.workbench_server->finished()) return std::nullopt;
  return orchestrator.workbench_server->address();
}

runtime::Task prepare_orchestrator_workbench(
    runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims, runtime::StatusNoticeState& notice,
    orchestrator_state::OrchestratorState& orchestrator, runtime::PanesState& panes,
    agent_state::AgentsState& agents, const model_providers::ModelProvidersState& model_providers,
    const panes::WindowContentView& content, std::optional<runtime::WindowId> window,
    runtime::SidePanelView view, bool isolated, const std::function<runtime::Task()>& projects_shown) {
  if (!window) return {};
  runtime::WindowState* found = runtime::find_window_state(workspace, *window);
  if (!found) return {};
  runtime::WindowState& state = *found;
  // With the panel open on the Orchestrators, asking for them again collapses it, while asking for
  // the Projects switches the view and keeps it open. Collapsing leaves side_panel_view as it was.
  if (!state.side_panel_collapsed && state.side_panel_view == view) {
    state.side_panel_collapsed = true;
  } else {
    state.side_panel_view = view;
    state.side_panel_collapsed = false;
  }
  // Comes after the panel's flags are settled and before the returns below, so hiding, showing and
  // switching all size the terminals again.
  panes::relayout_window(panes, workspace, content, *window);
  if (!runtime::shows_orchestrators(state)) {
    deactivate_records_browser(workspace, *window);
    if (!state.side_panel_collapsed && state.side_panel_view == runtime::SidePanelView::AgentDock)
      return agents::refresh_shown_agent_dock(panes, agents, model_providers);
    if (runtime::shows_projects(state) && projects_shown) return projects_shown();
    return {};
  }
  // Activated before the isolation check, so an isolated session still gets the records browser
  // and goes without the server alone.
  runtime::Task browser =
      activate_records_browser(workspace, claims, *window, manager::default_manager_registry_root());
  if (isolated) return browser;
  return runtime::batch_two_tasks(ensure_workbench(orchestrator, notice), std::move(browser));
}

runtime::Task press_workbench_button(const runtime::WorkspaceState& workspace,
                                     const orchestrator_state::OrchestratorState& orchestrator,
                                     runtime::WindowId window, WorkbenchButton button,
                                     desktop::DesktopOpener* desktop) {
  const runtime::WindowState* found = runtime::find_window_state(workspace, window);
  // The window may have closed or changed its view between the press and this call, so such a
  // press does nothing.
  if (!found || !runtime::shows_orchestrators(*found)) return {};
  switch (button) {
    case WorkbenchButton::CopyAddress: {
      // What is copied opens the workbench once, like what the browser is handed.
      std::optional<runtime::Outcome<std::string>> address = opening_address(orchestrator);
      if (!address) return {};
      // The state is const here and no notice is passed in, so the error travels as a message to
      // handle_shell_open_done, which shows it.
      if (!*address) return runtime::task_done(ShellOpenDone{std::move(address->error())});
      return runtime::action_task(runtime::SetClipboardText{std::move(**address)});
    }
    case WorkbenchButton::Open:
      return open_workbench_task(orchestrator, desktop);
  }
  return {};
}

runtime::Task handle_workbench_started(orchestrator_state::OrchestratorState& orchestrator,
                                       runtime::StatusNoticeState& notice,
                                       runtime::Outcome<WorkbenchHandle> outcome,
                                       desktop::DesktopOpener* desktop) {
  // Cleared before the outcome is examined, so a failed start leaves the next showing of the view
  // free to try again.
  orchestrator.workbench_starting = false;
  if (!outcome) {
    show_status_notice(notice, "Velbrin 无法启动 Orchestrator 工作台：" + outcome.error());
    return {};
  }
  // Must be stored before the next call, which finds the server through the state and would
  // otherwise return an empty task.
  orchestrator.workbench_server = std::move(outcome->server);
  return open_workbench_task(orchestrator, desktop);
}

runtime::Task handle_shell_open_done(runtime::StatusNoticeState& notice, const ShellOpenDone& done) {
  if (done.error) show_status_notice(notice, *done.error);
  return {};
}

void stop_orchestrator_workbench(orchestrator_state::OrchestratorState& orchestrator) {
  if (!orchestrator.workbench_server) return;
  if (orchestrator.workbench_server->stop_within(kWorkbenchStopLimit)) {
    log::info(log::kApp, "Orchestrator workbench stopped");
  } else {
    // The cast drops fractions: 3000 ms logs as 3, and so would a limit of 3500 ms.
    log::info(log::kApp, "Orchestrator workbench still stopping after {} s; quitting without it",
              std::chrono::duration_cast<std::chrono::seconds>(kWorkbenchStopLimit).count());
  }
  // The state gives up its share whether or not the stop finished in time.
  orchestrator.workbench_server.reset();
}

}  // namespace velbrin::orchestrator
