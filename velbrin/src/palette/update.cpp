#include "app/family_updates.h"

#include <utility>

#include "agents/launcher/panel.h"
#include "app/update_scope.h"
#include "base/overloaded.h"
#include "palette/palette_run.h"
#include "palette/palette_toggle.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<PaletteMessages>& message) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  return message.visit(Overloaded{
      [&](TogglePalette&) { return handlers::toggle_palette(app, overlay_request(scope)); },
      [&](ClosePalette&) {
        handlers::close_palette(app, app, app);
        return Task{};
      },
      [&](PaletteQueryChanged& changed) {
        handlers::set_palette_query(app, std::move(changed.query));
        return Task{};
      },
      [&](PaletteCategoryChosen& chosen) {
        handlers::choose_palette_category(app, chosen.category);
        return Task{};
      },
      [&](MovePaletteSelection& move) {
        handlers::move_palette_selection(app, move.forward);
        return Task{};
      },
      [&](RunPaletteSelection&) {
        return handlers::choose_palette_row(app, std::nullopt, false, scope.claude_config_dir());
      },
      [&](RunPaletteSelectionAlternate&) {
        return handlers::choose_palette_row(app, std::nullopt, true, scope.claude_config_dir());
      },
      [&](RunPaletteEntry& run) {
        return handlers::choose_palette_row(app, run.index, false, scope.claude_config_dir());
      },
      [&](RunPaletteEntryAlternate& run) {
        return handlers::choose_palette_row(app, run.index, true, scope.claude_config_dir());
      },
      [&](PalettePromptHistoryLoaded& loaded) {
        handlers::take_palette_prompts(app, std::move(loaded.entries), loaded.window, loaded.generation,
                                       handlers::current_recent_panel_context(app, context.isolated));
        return Task{};
      },
      [&](PaletteSessionsLoaded& loaded) {
        handlers::take_palette_sessions(app, std::move(loaded.sessions), loaded.window, loaded.generation,
                                        handlers::current_recent_panel_context(app, context.isolated));
        return Task{};
      },
  });
}

}  // namespace velbrin::app
