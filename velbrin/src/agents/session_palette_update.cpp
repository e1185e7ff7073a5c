#include "app/family_updates.h"

#include <chrono>

#include "agents/codex/memory_transfer.h"
#include "agents/launcher/running_sessions.h"
#include "agents/session_palette.h"
#include "base/overloaded.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<SessionPaletteMessages>& message) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  return message.visit(Overloaded{
      [&](OpenSessionPalette& open) {
        return handlers::open_session_palette(app, open.window, open.pane,
                                              tasks::AgentStoreFolders::current(context.isolated));
      },
      [&](CloseSessionPalette&) {
        handlers::close_session_palette(app);
        return Task{};
      },
      [&](SessionPaletteLoaded& loaded) {
        handlers::take_session_palette_prompts(app, app, loaded);
        return Task{};
      },
      [&](UsePalettePrompt& use) { return handlers::use_palette_prompt(app, use.index); },
      [&](ShowAllPalettePrompts&) {
        handlers::show_all_palette_prompts(app);
        return Task{};
      },
      [&](HidePalettePrompt& hide) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        handlers::hide_palette_prompt(app, app, hide.index,
                                      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        return Task{};
      },
      [&](OpenMemoryTransfer&) {
        handlers::open_memory_transfer(app, app, app);
        return Task{};
      },
      [&](SetMemoryTransferOption& set) {
        handlers::set_memory_transfer_option(app, set.on, set.option);
        return Task{};
      },
      [&](InsertMemoryTransfer&) {
        return handlers::insert_memory_transfer(app, pane_table::claude_folders_from_environment().home);
      },
      [&](CancelMemoryTransfer&) {
        app.memory_transfer.reset();
        return Task{};
      },
  });
}

}  // namespace velbrin::app
