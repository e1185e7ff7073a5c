#include "agents/session_palette.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include <fmt/format.h>

#include "agents/history_loads.h"
#include "agents/launcher/overlay.h"
#include "agents/session_palette_messages.h"
#include "app_runtime/status_notice.h"
#include "base/overloaded.h"
#include "ledger/text_preview.h"
#include "pane_table/pane_table.h"
#include "panes/context_menu.h"
#include "panes/messages.h"
#include "panes/session_lists.h"
#include "workspace/side_panel_geometry.h"

namespace velbrin::handlers {
namespace {

constexpr std::chrono::seconds kSshHistoryTimeout{5};
constexpr float kCardWidth = 280;
constexpr app::Point kDefaultAnchor{14, 72};

std::string target_label(const std::optional<pane_table::LaunchTarget>& target) {
  if (!target) return "local";
  return std::visit(
      Overloaded{
          [](const pane_table::launch_target::Local&) { return std::string("local"); },
          [](const pane_table::launch_target::Wsl& wsl) { return "wsl:" + wsl.distro; },
          [](const pane_table::launch_target::Ssh& ssh) {
            return fmt::format("ssh:{}:{}", ssh.destination, ssh.port.value_or(0));
          },
          [](const pane_table::launch_target::Container&) { return std::string("unsupported"); },
      },
      *target);
}

std::unordered_set<std::string> hidden_prompt_keys(const std::optional<std::filesystem::path>& store,
                                                   const stores::HiddenCommonPromptScope& scope) {
  std::unordered_set<std::string> keys;
  for (stores::HiddenCommonPrompt& hidden : stores::load_hidden_common_prompts(store))
    if (hidden.scope == scope) keys.insert(std::move(hidden.prompt_key));
  return keys;
}

}  // namespace

stores::HiddenCommonPromptScope hidden_prompt_scope(const pane_table::PaneSession& session) {
  return {std::string(pane_table::session_kind_word(session.kind)), target_label(session.launch_target),
          pane_table::working_directory(session).value_or("")};
}

app::Point session_palette_anchor(const app::WorkspaceState& workspace, app::WindowId window) {
  {
    std::lock_guard lock(workspace.pointer_positions->lock);
    if (const auto at = workspace.pointer_positions->positions.find(window);
        at != workspace.pointer_positions->positions.end())
      return {std::max(at->second.x, 0.0f), std::max(at->second.y, 0.0f)};
  }
  const auto state = workspace.window_states.find(window);
  if (state == workspace.window_states.end() || state->second.kind != app::WindowKind::Main ||
      state->second.side_panel_view != app::SidePanelView::AgentDock)
    return kDefaultAnchor;
  return {std::max(view::side_panel_width(state->second) + view::kSidePanelStripWidth - kCardWidth, 0.0f),
          kDefaultAnchor.y};
}

app::Task open_session_palette(app::AgentsState& agents, const app::PanesState& panes,
                               app::WorkspaceState& workspace, app::InputClaimsState& claims,
                               app::StatusNoticeState& notice, app::WindowId window, dock::PaneId pane,
                               const tasks::AgentStoreFolders& folders,
                               const std::function<void()>& close_palette) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) {
    show_status_notice(notice, "session not available");
    return {};
  }
  close_launcher_overlay(agents, claims, workspace);
  close_palette();
  close_pane_context_menus(claims, workspace);
  agents.memory_transfer.reset();
  app::SessionPalette opened;
  opened.agent = session->kind;
  opened.scope = hidden_prompt_scope(*session);
  opened.window = window;
  opened.session = pane;
  opened.anchor = session_palette_anchor(workspace, window);
  opened.request = ++agents.palette_request_counter;
  const std::uint64_t request = opened.request;
  stores::HiddenCommonPromptScope scope = opened.scope;
  agents.session_palette = std::move(opened);

  const std::optional<tasks::PromptHistoryRequest> history = pane_prompt_request(panes, pane);
  return app::job_task(
      [history, folders, window, request, store = agents.hidden_prompt_store, scope = std::move(scope)] {
        std::vector<app::PromptHistoryEntry> prompts;
        if (history) prompts = tasks::load_prompt_history(true, *history, folders, kSshHistoryTimeout);
        return app::AppMessage(
            app::SessionPaletteLoaded{std::move(prompts), window, request, hidden_prompt_keys(store, scope)});
      },
      [window, request](const app::JoinFailure&) {
        return app::AppMessage(app::SessionPaletteLoaded{{}, window, request, {}});
      });
}

void close_session_palette(app::AgentsState& agents) {
  agents.session_palette.reset();
  agents.memory_transfer.reset();
}

void take_session_palette_prompts(app::AgentsState& agents, const app::PanesState& panes,
                                  const app::SessionPaletteLoaded& loaded) {
  if (!agents.session_palette || agents.session_palette->window != loaded.window ||
      agents.session_palette->request != loaded.request)
    return;
  app::SessionPalette& open = *agents.session_palette;
  const pane_table::PaneSession* session = panes.panes.find(open.session);
  if (!session) {
    agents.session_palette.reset();
    return;
  }
  open.entries = build_common_prompts(loaded.prompts, loaded.hidden_keys);
  open.shown_session = open.session;
  open.loading = false;
}

app::Task reveal_and_paste(app::WorkspaceState& workspace, dock::PaneId pane, std::string text) {
  return app::batch_two_tasks(
      reveal_pane(workspace, pane).value_or(app::Task{}),
      app::task_done(app::PaneTerminalEvent{app::terminal_event::Text{std::move(text)}, pane}));
}

app::Task use_palette_prompt(app::AgentsState& agents, const app::PanesState& panes,
                             app::WorkspaceState& workspace, app::StatusNoticeState& notice,
                             std::uint64_t index) {
  if (!agents.session_palette) return {};
  const app::SessionPalette taken = std::move(*agents.session_palette);
  agents.session_palette.reset();
  if (!panes.panes.find(taken.session)) {
    show_status_notice(notice, "session not available");
    return {};
  }
  if (index >= taken.entries.size()) {
    show_status_notice(notice, "prompt not available");
    return {};
  }
  return reveal_and_paste(workspace, taken.session, taken.entries[index].text);
}

void show_all_palette_prompts(app::AgentsState& agents) {
  if (agents.session_palette) agents.session_palette->show_all = true;
}

void hide_palette_prompt(app::AgentsState& agents, app::StatusNoticeState& notice, std::uint64_t index,
                         std::int64_t now_ms) {
  if (!agents.session_palette) return;
  app::SessionPalette& open = *agents.session_palette;
  const std::string key =
      index < open.entries.size() ? manager::collapse_whitespace(open.entries[index].text) : "";
  if (key.empty()) {
    show_status_notice(notice, "prompt not available");
    return;
  }
  stores::hide_common_prompt(agents.hidden_prompt_store, {open.scope, key, now_ms});
  std::erase_if(open.entries, [&](const handlers::CommonPrompt& entry) {
    return manager::collapse_whitespace(entry.text) == key;
  });
  if (open.entries.size() <= app::kPalettePromptsShown) open.show_all = false;
}

}  // namespace velbrin::handlers
