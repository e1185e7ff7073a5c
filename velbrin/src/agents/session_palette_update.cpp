/*
 * Routes each session palette message to the function that changes the agents state for it.
 * Opening the palette, using a prompt and inserting the memory transfer return the task of the
 * function they call; the other cases finish their work here and return a default-constructed
 * task.
 */
#include "agents/session_palette_update.h"

#include <chrono>

#include "agents/codex/memory_transfer.h"
#include "agents/launcher/running_sessions.h"
#include "agents/session_palette.h"
#include "base/overloaded.h"

namespace velbrin::agents {

runtime::Task update_session_palette(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                     runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                     runtime::StatusNoticeState& notice,
                                     runtime::FamilyMessage<SessionPaletteMessages>& message, bool isolated,
                                     const std::function<void()>& close_palette) {
  // The handlers capture by reference, which holds only while this call runs. Work left to a
  // returned task must not depend on these captures.
  return message.visit(Overloaded{
      [&](OpenSessionPalette& open) {
        // The store folders are looked up anew at each opening, and this is the one case where
        // `isolated` matters.
        return open_session_palette(agents, panes, workspace, claims, notice, open.window, open.pane,
                                    AgentStoreFolders::current(isolated), close_palette);
      },
      [&](CloseSessionPalette&) {
        close_session_palette(agents);
        return runtime::Task{};
      },
      [&](SessionPaletteLoaded& loaded) {
        take_session_palette_prompts(agents, panes, loaded);
        return runtime::Task{};
      },
      [&](UsePalettePrompt& use) { return use_palette_prompt(agents, panes, workspace, notice, use.index); },
      [&](ShowAllPalettePrompts&) {
        show_all_palette_prompts(agents);
        return runtime::Task{};
      },
      [&](HidePalettePrompt& hide) {
        // Hiding is stamped when the message is handled, not when it was sent. The system clock
        // counts from the Unix epoch, unlike a steady clock, whose values mean nothing in another
        // run. The cast drops fractions: 1500.9 ms becomes 1500.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        hide_palette_prompt(agents, notice, hide.index,
                            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        return runtime::Task{};
      },
      [&](OpenMemoryTransfer&) {
        open_memory_transfer(agents, panes, notice);
        return runtime::Task{};
      },
      [&](SetMemoryTransferOption& set) {
        set_memory_transfer_option(agents, set.on, set.option);
        return runtime::Task{};
      },
      [&](InsertMemoryTransfer&) {
        return insert_memory_transfer(agents, panes, workspace, notice,
                                      claude_folders_from_environment().home);
      },
      [&](CancelMemoryTransfer&) {
        agents.memory_transfer.reset();
        return runtime::Task{};
      },
  });
}

}  // namespace velbrin::agents
