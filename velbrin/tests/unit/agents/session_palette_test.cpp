// The session actions palette and the Codex memory transfer checklist, driven through the update
// function.

#include <gtest/gtest.h>

#include <filesystem>
#include <unordered_set>

#include "../../support/message_printer.h"
#include "agents/codex/memory_transfer.h"
#include "agents/session_palette.h"
#include "app/app_update.h"
#include "app/session_close_record.h"
#include "app/window_bookkeeping.h"
#include "stores/hidden_prompts.h"
#include "testing/temp_folder.h"

namespace velbrin::agents {
namespace {

using pane_table::SessionKind;
using testing_support::TempFolder;

// Fills in just the fields that these tests depend on; the others keep their defaults.
pane_table::PaneSession agent_pane(SessionKind kind, pane_table::LaunchTarget target, std::string cwd) {
  pane_table::PaneSession session;
  session.kind = kind;
  // A Shell pane has no agent. For the other kinds the cast needs SessionKind and AgentKind to
  // give the same agent the same number, so a change in the order of either enum breaks it.
  session.agent =
      kind == SessionKind::Shell ? std::nullopt : std::optional(static_cast<session::AgentKind>(kind));
  session.launch_target = std::move(target);
  session.cwd = std::move(cwd);
  return session;
}

// An app with two windows and two sessions, driven by calling the update function directly. The
// Codex session is local and the Claude Code session runs over SSH, so the two differ in agent,
// target and folder. Nothing runs in the background: a returned job does its work when a test
// calls it.
struct PaletteDesk {
  TempFolder folder;
  app::App app;
  dock::PaneId codex;
  dock::PaneId claude;
  PaletteDesk() {
    app.main_window = runtime::WindowId{1};
    app.window_states[{1}] = runtime::WindowState{};
    app.window_states[{2}] = runtime::WindowState{};
    // The store lies in the temporary folder, so prompts hidden by one test are not seen by
    // another desk.
    app.hidden_prompt_store = folder.path() / "hidden_common_prompts.json";
    codex = app.panes.insert(agent_pane(SessionKind::Codex, pane_table::launch_target::Local{}, "/work/app"));
    // The SSH folder and the cwd differ on purpose of comparison: a scope that names /srv/app
    // shows that the target's folder was used and not /tmp.
    claude = app.panes.insert(agent_pane(SessionKind::ClaudeCode,
                                         pane_table::launch_target::Ssh{"me@box", "/srv/app", 2222}, "/tmp"));
  }
  app::UpdateContext context{.isolated = true};  // the load job reads no agent store
  runtime::Task run(runtime::AppMessage message) { return app::app_update(app, std::move(message), context); }
  // Opens the palette for the pane and runs its load job.
  SessionPaletteLoaded load(dock::PaneId pane, runtime::WindowId window = runtime::WindowId{1}) {
    // The loop's range refers to a member of the returned task, which keeps that whole temporary
    // task alive until the loop ends.
    for (runtime::TaskItem& item : run(OpenSessionPalette{window, pane}).items) {
      auto* job = std::get_if<runtime::BlockingJob>(&item);
      if (!job) continue;
      // The job runs on the test's own thread and its answer is handed back, not dispatched. The
      // palette therefore stays in its loading state until the caller runs the message.
      runtime::AppMessage message = job->run();
      if (auto* loaded = message.get_if<SessionPaletteLoaded>()) return std::move(*loaded);
    }
    ADD_FAILURE() << "no load job";
    return {};
  }
  // The same, answering with these prompts in place of the history the job read.
  void open_with(dock::PaneId pane, std::vector<agent_state::PromptHistoryEntry> prompts,
                 runtime::WindowId window = runtime::WindowId{1}) {
    // Keeps the window, the request number and the hidden keys that the real job produced, and
    // swaps the prompts alone. The answer is thus accepted as current, and filtering by hidden
    // prompts still works as it does in the app.
    SessionPaletteLoaded loaded = load(pane, window);
    loaded.prompts = std::move(prompts);
    run(std::move(loaded));
  }
  // Needs an open palette: the optional is read without a check, so tests assert on
  // app.session_palette first wherever it may be closed.
  agent_state::SessionPalette& palette() { return *app.session_palette; }
};

std::vector<agent_state::PromptHistoryEntry> prompts(std::initializer_list<const char*> texts) {
  std::vector<agent_state::PromptHistoryEntry> out;
  for (const char* text : texts) out.push_back({text, std::nullopt, std::nullopt});
  return out;
}

// Returns the first terminal text addressed to the pane among the task's ready messages, or
// nothing if there is none. Jobs are not run, and messages to other panes are skipped.
std::optional<std::string> pasted_into(const runtime::Task& task, dock::PaneId pane) {
  for (const runtime::TaskItem& item : task.items)
    if (const auto* ready = std::get_if<runtime::ReadyMessage>(&item))
      if (const auto* event = ready->message.get_if<panes::PaneTerminalEvent>(); event && event->pane == pane)
        if (const auto* text = std::get_if<runtime::terminal_event::Text>(&event->event)) return text->text;
  return std::nullopt;
}

TEST(SessionPalette, OpensLoadingWithItsScopeAndIgnoresStaleLoads) {
  PaletteDesk d;
  d.app.palette = palette::CommandPalette{};
  const runtime::Task load = d.run(OpenSessionPalette{runtime::WindowId{1}, d.claude});
  ASSERT_TRUE(d.app.session_palette);
  EXPECT_FALSE(d.app.palette) << "the command palette closes";
  EXPECT_TRUE(d.palette().loading);
  EXPECT_FALSE(d.palette().is_codex());
  // The target part of the scope joins the SSH destination and port, me@box and 2222, into
  // ssh:me@box:2222.
  EXPECT_EQ(d.palette().scope, (stores::HiddenCommonPromptScope{"claude", "ssh:me@box:2222", "/srv/app"}));
  EXPECT_EQ(d.palette().anchor, (element::Point{14, 72}));
  ASSERT_EQ(load.items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(load.items[0]));

  // Opening the palette again replaces the request number. An answer is taken only if both its
  // number and its window match the open palette, so the number of the first opening and then the
  // wrong window are tried before the matching pair.
  const std::uint64_t first = d.palette().request;
  d.run(OpenSessionPalette{runtime::WindowId{1}, d.codex});
  d.run(SessionPaletteLoaded{prompts({"late"}), runtime::WindowId{1}, first});
  EXPECT_TRUE(d.palette().entries.empty()) << "a load for the earlier opening";
  d.run(SessionPaletteLoaded{prompts({"other window"}), runtime::WindowId{2}, d.palette().request});
  EXPECT_TRUE(d.palette().loading);
  d.run(SessionPaletteLoaded{prompts({"fresh"}), runtime::WindowId{1}, d.palette().request});
  EXPECT_FALSE(d.palette().loading);
  EXPECT_TRUE(d.palette().is_codex());
  EXPECT_EQ(d.palette().shown_session, d.codex);
  ASSERT_EQ(d.palette().entries.size(), 1u);
  EXPECT_EQ(d.palette().entries[0].text, "fresh");

  d.run(CloseSessionPalette{});
  EXPECT_FALSE(d.app.session_palette);
  // With the palette closed there is nothing to fill, and a late answer must not bring it back.
  d.run(SessionPaletteLoaded{prompts({"after close"}), runtime::WindowId{1}, first + 1});
  EXPECT_FALSE(d.app.session_palette);
}

TEST(SessionPalette, AVacantSlotOrAGoneSessionClosesOrRefuses) {
  PaletteDesk d;
  // The desk has two sessions and neither has this id, so opening is refused with a notice and no
  // load job is started.
  EXPECT_TRUE(d.run(OpenSessionPalette{runtime::WindowId{1}, dock::PaneId{9}}).empty());
  EXPECT_FALSE(d.app.session_palette);
  ASSERT_TRUE(d.app.status_notice);
  EXPECT_EQ(d.app.status_notice->text, "session not available");

  d.run(OpenSessionPalette{runtime::WindowId{1}, d.codex});
  // The window and request number still match here. The palette closes because the arrival of the
  // prompts looks the session up again.
  d.app.panes.remove(d.codex);
  d.run(SessionPaletteLoaded{prompts({"x"}), runtime::WindowId{1}, d.palette().request});
  EXPECT_FALSE(d.app.session_palette) << "the session left while its prompts loaded";
}

TEST(SessionPalette, UsingAPromptClosesThePaletteAndPastesIt) {
  PaletteDesk d;
  d.open_with(d.codex, prompts({"run the tests", "deploy"}));
  // The index counts from zero in the palette's entries, so 1 picks "deploy".
  const runtime::Task task = d.run(UsePalettePrompt{1});
  EXPECT_FALSE(d.app.session_palette);
  EXPECT_EQ(pasted_into(task, d.codex), "deploy");

  d.open_with(d.codex, prompts({"only"}));
  EXPECT_TRUE(d.run(UsePalettePrompt{5}).empty());
  EXPECT_FALSE(d.app.session_palette) << "an index out of range closes it too";
  EXPECT_EQ(d.app.status_notice->text, "prompt not available");

  d.open_with(d.codex, prompts({"only"}));
  // The index is valid this time, but the session is looked up when the prompt is used, not just
  // when the palette opens.
  d.app.panes.remove(d.codex);
  EXPECT_TRUE(d.run(UsePalettePrompt{0}).empty());
  EXPECT_EQ(d.app.status_notice->text, "session not available");
}

TEST(SessionPalette, HidingStoresThePromptForItsScopeAndDropsEveryCopy) {
  PaletteDesk d;
  // Six prompts give five entries, because "fix  it" with two spaces and "fix it" collapse to the
  // same key.
  d.open_with(d.codex, prompts({"fix  it", "a", "b", "c", "fix it", "d"}));
  ASSERT_EQ(d.palette().entries.size(), 5u);
  // Turned on first, so that the effect of hiding on show_all can be watched as the list shrinks
  // from five to three.
  d.run(ShowAllPalettePrompts{});
  d.run(HidePalettePrompt{0});
  EXPECT_EQ(d.palette().entries.size(), 4u);
  EXPECT_TRUE(d.palette().show_all) << "from five to four keeps every entry shown";
  // The list has closed up after the first removal, so index 0 now means a different prompt.
  d.run(HidePalettePrompt{0});
  EXPECT_EQ(d.palette().entries.size(), 3u);
  EXPECT_FALSE(d.palette().show_all) << "three or fewer turn it off";

  const std::vector<stores::HiddenCommonPrompt> stored =
      stores::load_hidden_common_prompts(d.app.hidden_prompt_store);
  ASSERT_EQ(stored.size(), 2u);
  const stores::HiddenCommonPromptScope scope{"codex", "local", "/work/app"};
  EXPECT_TRUE(std::ranges::any_of(stored, [&](const stores::HiddenCommonPrompt& hidden) {
    return hidden.prompt_key == "fix it" && hidden.scope == scope;
  })) << "the key is the collapsed text";

  // The same prompts again: the hidden ones stay away in this scope, not in another.
  d.open_with(d.codex, prompts({"fix it", "a", "b", "c"}));
  // Four prompts less the two hidden ones leave two. Both hidden keys are therefore among these
  // four.
  EXPECT_EQ(d.palette().entries.size(), 2u);
  // The Claude session has another scope, so "fix it" is listed again and both prompts remain.
  d.open_with(d.claude, prompts({"fix it", "a"}));
  EXPECT_EQ(d.palette().entries.size(), 2u);

  // An index past the end gives a notice and writes nothing: the store still holds two records.
  d.run(HidePalettePrompt{7});
  EXPECT_EQ(d.app.status_notice->text, "prompt not available");
  EXPECT_EQ(stores::load_hidden_common_prompts(d.app.hidden_prompt_store).size(), 2u);
}

TEST(SessionPalette, TheLoadJobReadsTheHiddenPromptsNotTheArrivalOfThePrompts) {
  PaletteDesk d;
  const stores::HiddenCommonPromptScope scope{"codex", "local", "/work/app"};
  stores::hide_common_prompt(d.app.hidden_prompt_store, {scope, "old", 1});
  // Differs from the palette's scope in the agent alone, which is enough to keep "other" out of
  // its hidden keys.
  stores::hide_common_prompt(d.app.hidden_prompt_store, {{"claude", "local", "/work/app"}, "other", 1});
  SessionPaletteLoaded loaded = d.load(d.codex);
  EXPECT_EQ(loaded.hidden_keys, (std::unordered_set<std::string>{"old"})) << "only the palette's scope";

  // The store changes after the job read it: the palette keeps to what the job read.
  std::filesystem::remove(*d.app.hidden_prompt_store);
  // The file was deleted just before, so the store now hides "new" and no longer "old", the
  // reverse of what the job read. Showing "new" and leaving out "old" can then only come from the
  // keys carried by the load message.
  stores::hide_common_prompt(d.app.hidden_prompt_store, {scope, "new", 2});
  loaded.prompts = prompts({"old", "new"});
  d.run(std::move(loaded));
  ASSERT_EQ(d.palette().entries.size(), 1u);
  EXPECT_EQ(d.palette().entries[0].text, "new");
}

TEST(SessionPalette, ClosesWithItsWindow) {
  PaletteDesk d;
  // The checklist takes over the window its palette was opened in, here window 2. Closing window
  // 1, although it is the main window, must leave it open.
  d.open_with(d.codex, {}, runtime::WindowId{2});
  d.run(OpenMemoryTransfer{});
  ASSERT_TRUE(d.app.memory_transfer);
  app::handle_window_closed(d.app, runtime::WindowId{1});
  EXPECT_TRUE(d.app.memory_transfer);
  app::handle_window_closed(d.app, runtime::WindowId{2});
  EXPECT_FALSE(d.app.memory_transfer);
}

TEST(SessionPalette, TheCommandPaletteAndTheLauncherCloseItAndItsChecklist) {
  const std::vector<std::pair<const char*, runtime::AppMessage>> cases{
      {"command palette", palette::TogglePalette{}},
      {"launcher", ToggleLauncherOverlay{true}},
  };
  for (const auto& [name, message] : cases) {
    PaletteDesk d;
    d.open_with(d.codex, {});
    // Set directly instead of through OpenMemoryTransfer, so that the palette and the checklist
    // are both open when the message arrives.
    d.app.memory_transfer = agent_state::MemoryTransfer{runtime::WindowId{1}, d.codex};
    ASSERT_TRUE(d.app.session_palette && d.app.memory_transfer) << name;
    d.run(message);
    EXPECT_FALSE(d.app.session_palette) << name;
    EXPECT_FALSE(d.app.memory_transfer) << name;
  }
}

TEST(MemoryTransfer, OpensOnlyForALiveCodexSession) {
  PaletteDesk d;
  d.open_with(d.claude, {});
  // A refusal closes the palette too. The session exists but is not Codex, so the notice differs
  // from the one for a session that has gone.
  d.run(OpenMemoryTransfer{});
  EXPECT_FALSE(d.app.session_palette);
  EXPECT_FALSE(d.app.memory_transfer);
  EXPECT_EQ(d.app.status_notice->text, "transfer is available for Codex sessions");

  d.open_with(d.codex, {});
  d.app.panes.remove(d.codex);
  d.run(OpenMemoryTransfer{});
  EXPECT_FALSE(d.app.memory_transfer);
  EXPECT_EQ(d.app.status_notice->text, "session not available");

  PaletteDesk fresh;
  fresh.open_with(fresh.codex, {});
  fresh.run(OpenMemoryTransfer{});
  ASSERT_TRUE(fresh.app.memory_transfer);
  // The checklist inherits the window and session of the palette and starts with the default
  // options. Comparing the whole struct covers all of these at once.
  EXPECT_EQ(*fresh.app.memory_transfer,
            (agent_state::MemoryTransfer{runtime::WindowId{1}, fresh.codex,
                                         agent_state::kInitialMemoryTransferOptions}));
  // AgentsRules is the first flag and Workflows the last. The expected list below differs from the
  // defaults in no other place, so the five flags between them must be left as they were.
  fresh.run(SetMemoryTransferOption{false, MemoryTransferOption::AgentsRules});
  fresh.run(SetMemoryTransferOption{true, MemoryTransferOption::Workflows});
  ASSERT_TRUE(fresh.app.memory_transfer) << "turning the first option off keeps the checklist";
  EXPECT_EQ(fresh.app.memory_transfer->options,
            (agent_state::MemoryTransferOptions{false, true, true, true, false, false, true}));
  fresh.run(CancelMemoryTransfer{});
  EXPECT_FALSE(fresh.app.memory_transfer);
  fresh.run(SetMemoryTransferOption{true, MemoryTransferOption::AgentsRules});
  EXPECT_FALSE(fresh.app.memory_transfer) << "no checklist to change";
}

TEST(MemoryTransfer, InsertPastesTheInstructionForTheUsersArchiveOnce) {
  PaletteDesk d;
  d.open_with(d.codex, {});
  d.run(OpenMemoryTransfer{});
  d.run(SetMemoryTransferOption{true, MemoryTransferOption::PromptHistory});
  // Called directly and not through the update function, so that the test can pass the home folder
  // and the archive path in the text does not depend on who runs it.
  const runtime::Task task =
      insert_memory_transfer(d.app, d.app, d.app, d.app, std::filesystem::path("/home/ana"));
  EXPECT_FALSE(d.app.memory_transfer);
  const std::optional<std::string> text = pasted_into(task, d.codex);
  ASSERT_TRUE(text);
  EXPECT_TRUE(
      text->starts_with("Inspect this project and migrate relevant Claude Code memory into Codex-native "
                        "memory.\nProject path: /work/app\n"))
      << *text;
  EXPECT_NE(text->find("read relevant local files under /home/ana/.codex/imported-claude-memory/projects/."),
            std::string::npos)
      << *text;
  EXPECT_NE(text->find("- prompt history:"), std::string::npos);
  // The first call took the checklist away, so a repeated confirmation finds nothing to insert and
  // returns an empty task.
  EXPECT_TRUE(insert_memory_transfer(d.app, d.app, d.app, d.app, std::filesystem::path("/home/ana")).empty())
      << "a second confirmation does nothing";
}

TEST(MemoryTransfer, InsertChecksTheSessionAgain) {
  // What happens to the session while the checklist is open, and the notice expected when Insert
  // is pressed afterwards.
  struct Case {
    const char* name;
    std::function<void(PaletteDesk&)> change;
    const char* notice;
  };
  const std::vector<Case> cases{
      {"the pane exited", [](PaletteDesk& d) { d.app.panes.remove(d.codex); }, "session not available"},
      {"another agent took the slot",
       [](PaletteDesk& d) {
         d.app.panes.remove(d.codex);
         // The new session takes the slot just vacated, so the checklist's id leads to a live
         // session of the wrong agent. Checking that the session exists is not enough; its kind
         // has to be checked as well.
         d.app.panes.insert(agent_pane(SessionKind::ClaudeCode, pane_table::launch_target::Local{}, "/w"));
       },
       "transfer requires a Codex session"},
  };
  for (const Case& c : cases) {
    PaletteDesk d;
    d.open_with(d.codex, {});
    d.run(OpenMemoryTransfer{});
    c.change(d);
    EXPECT_TRUE(d.run(InsertMemoryTransfer{}).empty()) << c.name;
    EXPECT_FALSE(d.app.memory_transfer) << c.name;
    EXPECT_EQ(d.app.status_notice->text, c.notice) << c.name;
  }
}

TEST(MemoryTransfer, AnSshCodexSessionNamesItsRemoteFolderAndAsksForExcerpts) {
  PaletteDesk d;
  // An SSH target without a port. Its folder and the cwd differ, and the text must name /srv/api
  // as the project path and not /tmp.
  const dock::PaneId remote = d.app.panes.insert(
      agent_pane(SessionKind::Codex, pane_table::launch_target::Ssh{"box", "/srv/api", {}}, "/tmp"));
  d.open_with(remote, {});
  d.run(OpenMemoryTransfer{});
  const std::optional<std::string> text = pasted_into(
      insert_memory_transfer(d.app, d.app, d.app, d.app, std::filesystem::path("/home/ana")), remote);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("Project path: /srv/api\n"), std::string::npos) << *text;
  EXPECT_NE(text->find("only after the user provides or pastes the needed excerpts."), std::string::npos)
      << *text;
}

TEST(SessionPaletteAnchor, FollowsTheCursorElseTheAgentDockEdge) {
  PaletteDesk d;
  runtime::WindowState& main = d.app.window_states[{1}];
  main.window_size = element::Size{1400, 800};
  main.side_panel_mode = runtime::SidePanelMode::Custom;
  main.side_panel_px = 300;
  main.side_panel_view = runtime::SidePanelView::AgentDock;
  // No pointer position is recorded yet, so the side panel decides: x is 64 beside the agent dock
  // and 14 with the projects view. The y of 72 is the same in both cases.
  EXPECT_EQ(session_palette_anchor(d.app, runtime::WindowId{1}), (element::Point{64, 72}));
  main.side_panel_view = runtime::SidePanelView::Projects;
  EXPECT_EQ(session_palette_anchor(d.app, runtime::WindowId{1}), (element::Point{14, 72}));
  // A recorded pointer position wins over the side panel. The x of -5 is raised to 0 so the menu
  // starts inside the window, and the y of 200 is kept.
  d.app.pointer_positions->positions[runtime::WindowId{1}] = element::Point{-5, 200};
  EXPECT_EQ(session_palette_anchor(d.app, runtime::WindowId{1}), (element::Point{0, 200}));
}

TEST(SessionPalette, ClosingTheSessionClosesItsMenuAndAPressIntoAPaneClosesAnyMenu) {
  PaletteDesk desk;
  // Only the job's answer is produced and not dispatched, so the menu is open and still loading.
  // That is enough here, since closing does not depend on its entries.
  desk.load(desk.codex);
  ASSERT_TRUE(desk.app.session_palette);
  // Another session goes: the menu stays.
  ASSERT_TRUE(app::save_session_on_close(desk.app, desk.claude));
  EXPECT_TRUE(desk.app.session_palette);
  ASSERT_TRUE(app::save_session_on_close(desk.app, desk.codex));
  EXPECT_FALSE(desk.app.session_palette);

  PaletteDesk other;
  other.load(other.codex);
  // The focus event names the Claude pane while the menu belongs to the Codex session, so the
  // press need not be in the menu's own pane to close it.
  other.run(panes::PaneTerminalEvent{runtime::terminal_event::Focus{}, other.claude});
  EXPECT_FALSE(other.app.session_palette) << "a press beside the menu";
}

}  // namespace
}  // namespace velbrin::agents
