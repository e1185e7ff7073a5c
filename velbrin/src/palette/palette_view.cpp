#include "palette/palette_view.h"

#include <array>

#include "icons/icon_set.h"
#include "palette/messages.h"
#include "palette/palette_toggle.h"
#include "shortcuts/shortcuts.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/input_styles.h"
#include "widget_style/other_styles.h"
#include "workspace/status_bar.h"

namespace velbrin::view {
namespace {

using palette::PaletteCategory;

constexpr float kCardWidth = 640;
constexpr float kCardTop = 72;
constexpr float kListHeight = 360;

struct Tab {
  std::string_view label;
  std::uint8_t category;
};
constexpr std::array<Tab, 4> kTabs{Tab{"All", palette::kAllCategories}, Tab{"Sessions", 0}, Tab{"Launch", 1},
                                   Tab{"Prompts", 2}};

std::string_view badge_text(PaletteCategory category) {
  switch (category) {
    case PaletteCategory::Launch:
      return "launch";
    case PaletteCategory::Prompt:
      return "prompt";
    case PaletteCategory::Session:
      break;
  }
  return "session";
}

// A text button without a fill of its own: hover and press tint it.
element::ButtonStyleFn quiet_button(const app::LookState& look, Color text) {
  return widget_style::hover_press_button_style(token(look, ThemeSlot::hover),
                                                token(look, ThemeSlot::pressed), text, 1);
}

AppElement search_input(const app::LookState& look, const app::ShortcutsState& shortcuts,
                        const std::string& query) {
  return ui::text_input(ui_text::fixed_text("Search sessions, launches, prompts…"), query)
      .id(std::string(handlers::kPaletteInputId))
      .size(11)
      .padding(4)
      .style(widget_style::palette_field_style(
          look.theme, token(look, ThemeSlot::border_focus), token(look, ThemeSlot::border),
          token(look, ThemeSlot::bg_input), token(look, ThemeSlot::text_primary),
          token(look, ThemeSlot::text_muted), 4))
      .on_input([](std::string text) { return app::AppMessage(app::PaletteQueryChanged{std::move(text)}); })
      .on_submit(app::RunPaletteSelection{})
      // Its chord closes the palette; what is typed next is for the pane.
      .leave_on(shortcuts.keybindings.at(shortcuts::KeyAction::command_palette));
}

AppElement category_tabs(const app::LookState& look, std::uint8_t chosen) {
  std::vector<AppElement> tabs;
  for (const Tab& tab : kTabs) {
    const Color colour = token(look, tab.category == chosen ? ThemeSlot::accent : ThemeSlot::text_muted);
    tabs.push_back(ui::button(fixed_label(tab.label, 10, colour))
                       .padding(Padding{2, 4, 2, 4})
                       .style(quiet_button(look, colour))
                       .on_press(app::PaletteCategoryChosen{tab.category})
                       .id("palette-tab-" + std::string(tab.label)));
  }
  return ui::row(std::move(tabs)).spacing(2);
}

AppElement result_row(const app::LookState& look, const palette::PaletteEntry& entry, std::uint64_t index,
                      bool selected) {
  const Color title_colour = token(look, selected ? ThemeSlot::text_on_selection : ThemeSlot::text_primary);
  const Color detail_colour = token(look, selected ? ThemeSlot::text_on_selection : ThemeSlot::text_muted);
  std::vector<AppElement> lines;
  lines.push_back(ui::text(entry.title).size(11).color(title_colour));
  if (entry.subtitle) lines.push_back(ui::text(*entry.subtitle).size(10).color(detail_colour));
  std::vector<AppElement> items;
  items.push_back(ui::column(std::move(lines)).spacing(2).width(Length::fill()));
  if (entry.secondary_action) {
    items.push_back(ui::button(icons::external_link_icon<app::AppMessage>(detail_colour, 11))
                        .padding(2)
                        .style(quiet_button(look, detail_colour))
                        .on_press(app::RunPaletteEntryAlternate{index})
                        .id("palette-link-" + std::to_string(index)));
  }
  items.push_back(fixed_label(badge_text(entry.category), 9, detail_colour));
  AppElement row = ui::container(ui::row(std::move(items)).spacing(4).align_y(element::Align::center))
                       .padding(Padding{2, 4, 2, 4})
                       .width(Length::fill())
                       .style(widget_style::switchable_card_style(
                           token(look, ThemeSlot::selection), element::kTransparent,
                           token(look, ThemeSlot::selection), element::kTransparent, 4, selected))
                       .id("palette-row-card-" + std::to_string(index));
  return ui::button(std::move(row))
      .padding(Padding{})
      .width(Length::fill())
      .style(quiet_button(look, title_colour))
      .on_press(app::RunPaletteEntry{index})
      .id("palette-row-" + std::to_string(index));
}

AppElement result_list(const app::LookState& look, const palette::CommandPalette& open) {
  std::vector<AppElement> rows;
  for (std::size_t i = 0; i < open.results.size(); ++i)
    rows.push_back(result_row(look, open.entries[open.results[i]], i, i == open.selected));
  if (open.sessions_loading || open.history_loading)
    rows.push_back(ui::container(fixed_label("Loading session and prompt history…", 10,
                                             token(look, ThemeSlot::text_muted)))
                       .padding(Padding{2, 4, 2, 4}));
  // At its full height unless the window is too low for it: then it ends short of the status bar.
  AppElement list = ui::scrollable(ui::column(std::move(rows)).spacing(1).width(Length::fill()))
                        .height(Length::fill())
                        .width(Length::fill())
                        .scrollbar(element::Scrollbar{.width = 10, .scroller_width = 10})
                        .style(widget_style::overlay_scroll_style(token(look, ThemeSlot::text_muted)))
                        .id("palette-results");
  return ui::container(std::move(list)).width(Length::fill()).height(Length::fill()).max_height(kListHeight);
}

}  // namespace

std::optional<AppElement> palette_view(const app::PaletteState& palette, const app::WorkspaceState& workspace,
                                       const app::LookState& look, const app::ShortcutsState& shortcuts,
                                       app::WindowId window) {
  if (!palette.palette || palette.palette->window != window || workspace.pending_shutdown)
    return std::nullopt;
  const palette::CommandPalette& open = *palette.palette;
  AppElement card = ui::container(ui::column(search_input(look, shortcuts, open.query),
                                             category_tabs(look, open.category), result_list(look, open))
                                      .spacing(4))
                        .width(kCardWidth)
                        .padding(8)
                        .style(widget_style::plain_card_style(token(look, ThemeSlot::bg_elevated),
                                                              token(look, ThemeSlot::border), 1, 8))
                        .id("command-palette");
  AppElement backdrop = ui::mouse_area(ui::container(ui::space())
                                           .width(Length::fill())
                                           .height(Length::fill())
                                           .style(widget_style::fill_style(element::with_alpha(
                                               token(look, ThemeSlot::bg_overlay), 0.72f))))
                            .on_press(app::ClosePalette{});
  AppElement placed = ui::container(ui::opaque(std::move(card)))
                          .width(Length::fill())
                          .height(Length::fill())
                          .padding(Padding{kCardTop, 0, kStatusBarHeight, 0})
                          .align_x(element::Align::center)
                          .align_y(element::Align::start);
  return ui::stack(std::move(backdrop), std::move(placed));
}

}  // namespace velbrin::view
