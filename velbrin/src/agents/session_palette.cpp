/*
 * Runs the palette from opening to use. Opening puts a palette with a fresh request number into
 * the agents state and returns a job that reads prompts and hidden keys; its answer comes back as
 * SessionPaletteLoaded and fills the palette only if window and request still match. Using,
 * expanding and hiding then work on those entries by index. At most one palette exists at a time,
 * shared by all windows, so opening another replaces it.
 */
#include "agents/session_palette.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include <fmt/format.h>

#include "agents/history_loads.h"
#include "agents/launcher/overlay.h"
#include "agents/session_palette_messages.h"
#include "base/overloaded.h"
#include "ledger/text_preview.h"
#include "pane_table/pane_table.h"
#include "panes/context_menu.h"
#include "panes/messages.h"
#include "panes/session_lists.h"
#include "runtime/side_panel_geometry.h"
#include "runtime/status_notice.h"

namespace velbrin::agents {
namespace {

constexpr std::chrono::seconds kSshHistoryTimeout{5};
// Must equal kSessionMenuWidth, the width the card is drawn with, or the anchor beside the Agent
// Dock will be off by the difference.
constexpr float kCardWidth = 280;
constexpr element::Point kDefaultAnchor{14, 72};

// The label becomes part of the stored scope of hidden prompts and is compared as text, so
// changing its form would stop earlier entries from matching. No target and a Local one both give
// "local"; an SSH target without a port gets 0, as in "ssh:host:0".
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

// Only entries whose whole scope is equal count: a prompt hidden in one folder still shows in
// another.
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

element::Point session_palette_anchor(const runtime::WorkspaceState& workspace, runtime::WindowId window) {
  {
    // The lock covers just this block, which copies the point out; the window state below is read
    // after it is released.
    std::lock_guard lock(workspace.pointer_positions->lock);
    if (const auto at = workspace.pointer_positions->positions.find(window);
        at != workspace.pointer_positions->positions.end())
      return {std::max(at->second.x, 0.0f), std::max(at->second.y, 0.0f)};
  }
  const auto state = workspace.window_states.find(window);
  if (state == workspace.window_states.end() || state->second.kind != runtime::WindowKind::Main ||
      state->second.side_panel_view != runtime::SidePanelView::AgentDock)
    return kDefaultAnchor;
  // Sets the card's right edge level with the outer edge of panel plus strip. If those were 300
  // and 40 wide, x would be 300 + 40 - 280 = 60; when both together are narrower than the card, x
  // stays at 0.
  return {
      std::max(runtime::side_panel_width(state->second) + runtime::kSidePanelStripWidth - kCardWidth, 0.0f),
      kDefaultAnchor.y};
}

runtime::Task open_session_palette(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                   runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                   runtime::StatusNoticeState& notice, runtime::WindowId window,
                                   dock::PaneId pane, const AgentStoreFolders& folders,
                                   const std::function<void()>& close_palette) {
  // Checked before anything is closed, so a vacant slot leaves the other menus as they were.
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) {
    show_status_notice(notice, "session not available");
    return {};
  }
  close_launcher_overlay(agents, claims, workspace);
  close_palette();
  panes::close_pane_context_menus(claims, workspace);
  agents.memory_transfer.reset();
  agent_state::SessionPalette opened;
  opened.agent = session->kind;
  opened.scope = hidden_prompt_scope(*session);
  opened.window = window;
  opened.session = pane;
  opened.anchor = session_palette_anchor(workspace, window);
  // A new number for each opening lets a late answer be told apart: if request 4 returns while 5
  // is open, it is dropped.
  opened.request = ++agents.palette_request_counter;
  // request and scope are copied out here because opened is moved from on the next lines and the
  // job still needs both.
  const std::uint64_t request = opened.request;
  stores::HiddenCommonPromptScope scope = opened.scope;
  agents.session_palette = std::move(opened);

  const std::optional<PromptHistoryRequest> history = pane_prompt_request(panes, pane);
  // The job runs apart from this call, so it captures copies and touches none of the live state.
  // Without a history request it still answers, with no prompts.
  return runtime::job_task(
      [history, folders, window, request, store = agents.hidden_prompt_store, scope = std::move(scope)] {
        std::vector<agent_state::PromptHistoryEntry> prompts;
        if (history) prompts = load_prompt_history(true, *history, folders, kSshHistoryTimeout);
        return runtime::AppMessage(
            SessionPaletteLoaded{std::move(prompts), window, request, hidden_prompt_keys(store, scope)});
      },
      [window, request](const runtime::JoinFailure&) {
        // A failed job also answers, with empty lists; without this the palette would stay on its
        // loading note.
        return runtime::AppMessage(SessionPaletteLoaded{{}, window, request, {}});
      });
}

void close_session_palette(agent_state::AgentsState& agents) {
  agents.session_palette.reset();
  agents.memory_transfer.reset();
}

void take_session_palette_prompts(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                  const SessionPaletteLoaded& loaded) {
  if (!agents.session_palette || agents.session_palette->window != loaded.window ||
      agents.session_palette->request != loaded.request)
    return;
  agent_state::SessionPalette& open = *agents.session_palette;
  // The pane may have closed during the load, in which case the palette goes too, as its session
  // no longer exists.
  const pane_table::PaneSession* session = panes.panes.find(open.session);
  if (!session) {
    agents.session_palette.reset();
    return;
  }
  open.entries = agent_state::build_common_prompts(loaded.prompts, loaded.hidden_keys);
  open.shown_session = open.session;
  open.loading = false;
}

runtime::Task reveal_and_paste(runtime::WorkspaceState& workspace, dock::PaneId pane, std::string text) {
  // reveal_pane may give no task; an empty one then takes its place and the paste is still sent.
  return runtime::batch_two_tasks(
      panes::reveal_pane(workspace, pane).value_or(runtime::Task{}),
      runtime::task_done(panes::PaneTerminalEvent{runtime::terminal_event::Text{std::move(text)}, pane}));
}

runtime::Task use_palette_prompt(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                 runtime::WorkspaceState& workspace, runtime::StatusNoticeState& notice,
                                 std::uint64_t index) {
  if (!agents.session_palette) return {};
  // The palette is taken out and closed before the checks, so it closes even when the session or
  // the prompt turns out to be missing. The reset is needed because moving from an optional's
  // value does not empty the optional.
  const agent_state::SessionPalette taken = std::move(*agents.session_palette);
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

void show_all_palette_prompts(agent_state::AgentsState& agents) {
  if (agents.session_palette) agents.session_palette->show_all = true;
}

void hide_palette_prompt(agent_state::AgentsState& agents, runtime::StatusNoticeState& notice,
                         std::uint64_t index, std::int64_t now_ms) {
  if (!agents.session_palette) return;
  agent_state::SessionPalette& open = *agents.session_palette;
  // The key is the text with its whitespace collapsed, so prompts that differ only in spacing are
  // hidden together. It is a separate string because the entry it comes from is erased below. An
  // index past the end and a blank prompt both give an empty key, and nothing is stored.
  const std::string key =
      index < open.entries.size() ? manager::collapse_whitespace(open.entries[index].text) : "";
  if (key.empty()) {
    show_status_notice(notice, "prompt not available");
    return;
  }
  stores::hide_common_prompt(agents.hidden_prompt_store, {open.scope, key, now_ms});
  std::erase_if(open.entries, [&](const agent_state::CommonPrompt& entry) {
    return manager::collapse_whitespace(entry.text) == key;
  });
  // Once the rest fits the limit there is nothing left to expand, so the flag is cleared and a
  // longer list later starts out shortened again.
  if (open.entries.size() <= agent_state::kPalettePromptsShown) open.show_all = false;
}

}  // namespace velbrin::agents
