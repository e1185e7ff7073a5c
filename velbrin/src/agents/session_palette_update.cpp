#include "agents/session_palette_update.h"

#include <chrono>

#include "agents/codex/memory_transfer.h"
#include "agents/launcher/running_sessions.h"
#include "agents/session_palette.h"
#include "base/overloaded.h"

namespace velbrin::app {

Task update_session_palette(AgentsState& agents, const PanesState& panes, WorkspaceState& workspace,
                            InputClaimsState& claims, StatusNoticeState& notice,
                            FamilyMessage<SessionPaletteMessages>& message, bool isolated,
                            const std::function<void()>& close_palette) {
  return message.visit(Overloaded{
      [&](OpenSessionPalette& open) {
        return handlers::open_session_palette(agents, panes, workspace, claims, notice, open.window,
                                              open.pane, tasks::AgentStoreFolders::current(isolated),
                                              close_palette);
      },
      [&](CloseSessionPalette&) {
        handlers::close_session_palette(agents);
        return Task{};
      },
      [&](SessionPaletteLoaded& loaded) {
        handlers::take_session_palette_prompts(agents, panes, loaded);
        return Task{};
      },
      [&](UsePalettePrompt& use) {
        return handlers::use_palette_prompt(agents, panes, workspace, notice, use.index);
      },
      [&](ShowAllPalettePrompts&) {
        handlers::show_all_palette_prompts(agents);
        return Task{};
      },
      [&](HidePalettePrompt& hide) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        handlers::hide_palette_prompt(agents, notice, hide.index,
                                      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        return Task{};
      },
      [&](OpenMemoryTransfer&) {
        handlers::open_memory_transfer(agents, panes, notice);
        return Task{};
      },
      [&](SetMemoryTransferOption& set) {
        handlers::set_memory_transfer_option(agents, set.on, set.option);
        return Task{};
      },
      [&](InsertMemoryTransfer&) {
        return handlers::insert_memory_transfer(agents, panes, workspace, notice,
                                                pane_table::claude_folders_from_environment().home);
      },
      [&](CancelMemoryTransfer&) {
        agents.memory_transfer.reset();
        return Task{};
      },
  });
}

}  // namespace velbrin::app
