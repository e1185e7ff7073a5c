/*
 * Routes each palette message to the function that carries it out on the shared slices. The
 * messages that run a row go through one lambda, so the current selection and a row given by index
 * end in the same call. Only toggling and running can hand follow-up work back as a Task; the
 * other messages change state and return an empty one.
 */
#include "palette/update.h"

#include <utility>

#include "agents/launcher/panel.h"
#include "base/overloaded.h"
#include "palette/palette_run.h"
#include "palette/palette_toggle.h"

namespace velbrin::palette {

runtime::Task update_palette(const PaletteSlices& slices, runtime::FamilyMessage<PaletteMessages>& message,
                             const PaletteContext& context) {
  using runtime::Task;
  PaletteState& palette = slices.palette;
  // An absent row stands for the current selection, and `secondary` asks for the alternate action.
  // The config folder is looked up inside the lambda, so messages that run nothing do not pay for
  // it.
  const auto run_row = [&](std::optional<std::uint64_t> row, bool secondary) {
    return choose_palette_row(slices, row, secondary, context.content, context.claude_config_dir());
  };
  return message.visit(Overloaded{
      [&](TogglePalette&) { return toggle_palette(slices, context.request_overlay); },
      [&](ClosePalette&) {
        close_palette(palette, slices.claims, slices.workspace);
        return Task{};
      },
      [&](PaletteQueryChanged& changed) {
        set_palette_query(palette, std::move(changed.query));
        return Task{};
      },
      [&](PaletteCategoryChosen& chosen) {
        choose_palette_category(palette, chosen.category);
        return Task{};
      },
      [&](MovePaletteSelection& move) {
        move_palette_selection(palette, move.forward);
        return Task{};
      },
      [&](RunPaletteSelection&) { return run_row(std::nullopt, false); },
      [&](RunPaletteSelectionAlternate&) { return run_row(std::nullopt, true); },
      [&](RunPaletteEntry& run) { return run_row(run.index, false); },
      [&](RunPaletteEntryAlternate& run) { return run_row(run.index, true); },
      [&](PalettePromptHistoryLoaded& loaded) {
        // The load's window and generation travel with its entries, so an answer meant for an
        // earlier opening can be told from a current one.
        take_palette_prompts(palette, slices.panes, slices.agents, std::move(loaded.entries), loaded.window,
                             loaded.generation,
                             agents::current_recent_panel_context(slices.agents, context.isolated));
        return Task{};
      },
      [&](PaletteSessionsLoaded& loaded) {
        take_palette_sessions(palette, slices.panes, slices.agents, std::move(loaded.sessions), loaded.window,
                              loaded.generation,
                              agents::current_recent_panel_context(slices.agents, context.isolated));
        return Task{};
      },
  });
}

}  // namespace velbrin::palette
