/*
 * Draws the open palette as a card over a dimmed backdrop: a search field, category tabs and the
 * ranked results. palette_view decides whether the window shows it and assembles the pieces the
 * helpers build from the same state. Nothing here changes that state; presses and typing leave as
 * messages. Row messages carry a position in the results, which is what choose_palette_row
 * expects.
 */
#include "palette/palette_view.h"

#include <array>

#include "icons/icon_set.h"
#include "palette/messages.h"
#include "palette/palette_toggle.h"
#include "runtime/status_bar_height.h"
#include "shortcuts/shortcuts.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/input_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::palette {
namespace {

using palette::PaletteCategory;

constexpr float kCardWidth = 640;
constexpr float kCardTop = 72;
// An upper limit for the list, not a fixed height: a low window makes it shorter.
constexpr float kListHeight = 360;

// The label doubles as the end of the tab's element id, so labels must differ from one another.
struct Tab {
  std::string_view label;
  std::uint8_t category;
};
// The numbers are sent when a tab is pressed, stored as the palette's category and compared with
// it to mark the chosen tab. They must stay in step with what category_filter makes of them.
constexpr std::array<Tab, 4> kTabs{Tab{"All", palette::kAllCategories}, Tab{"Sessions", 0}, Tab{"Launch", 1},
                                   Tab{"Prompts", 2}};

// The switch has no default, so a compiler can warn when a category is added without a badge.
// Session leaves the switch for the final return, which gives every path a value.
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
element::ButtonStyleFn quiet_button(const runtime::LookState& look, element::Color text) {
  return widget_style::hover_press_button_style(runtime::token(look, theme::ThemeSlot::hover),
                                                runtime::token(look, theme::ThemeSlot::pressed), text, 1);
}

runtime::AppElement search_input(const runtime::LookState& look, const runtime::ShortcutsState& shortcuts,
                                 const std::string& query) {
  // The field shows the query held in the palette, and each edit goes out as a message instead of
  // being kept here. Submitting names no row, so it runs whichever result is highlighted.
  return runtime::ui::text_input(ui_text::fixed_text("Search sessions, launches, prompts…"), query)
      .id(std::string(kPaletteInputId))
      .size(11)
      .padding(4)
      .style(widget_style::palette_field_style(
          look.theme, runtime::token(look, theme::ThemeSlot::border_focus),
          runtime::token(look, theme::ThemeSlot::border), runtime::token(look, theme::ThemeSlot::bg_input),
          runtime::token(look, theme::ThemeSlot::text_primary),
          runtime::token(look, theme::ThemeSlot::text_muted), 4))
      .on_input([](std::string text) { return runtime::AppMessage(PaletteQueryChanged{std::move(text)}); })
      .on_submit(RunPaletteSelection{})
      // Its chord closes the palette; what is typed next is for the pane.
      .leave_on(shortcuts.keybindings.at(shortcuts::KeyAction::command_palette));
}

runtime::AppElement category_tabs(const runtime::LookState& look, std::uint8_t chosen) {
  std::vector<runtime::AppElement> tabs;
  for (const Tab& tab : kTabs) {
    // The chosen tab differs by its accent text only. The same colour goes to the button style, so
    // hovering or pressing doesn't lose the mark.
    const element::Color colour = runtime::token(
        look, tab.category == chosen ? theme::ThemeSlot::accent : theme::ThemeSlot::text_muted);
    tabs.push_back(runtime::ui::button(runtime::fixed_label(tab.label, 10, colour))
                       .padding(element::Padding{2, 4, 2, 4})
                       .style(quiet_button(look, colour))
                       .on_press(PaletteCategoryChosen{tab.category})
                       .id("palette-tab-" + std::string(tab.label)));
  }
  return runtime::ui::row(std::move(tabs)).spacing(2);
}

// `index` is the row's place in the results, not in the entries. With results {4, 0}, the second
// row shows entries[0] but sends 1. It also ends the element ids, which keeps those of different
// rows apart.
runtime::AppElement result_row(const runtime::LookState& look, const palette::PaletteEntry& entry,
                               std::uint64_t index, bool selected) {
  // A selected row sits on the selection fill, so its texts, link icon and badge all switch to the
  // colour meant for that background.
  const element::Color title_colour =
      runtime::token(look, selected ? theme::ThemeSlot::text_on_selection : theme::ThemeSlot::text_primary);
  const element::Color detail_colour =
      runtime::token(look, selected ? theme::ThemeSlot::text_on_selection : theme::ThemeSlot::text_muted);
  std::vector<runtime::AppElement> lines;
  lines.push_back(runtime::ui::text(entry.title).size(11).color(title_colour));
  if (entry.subtitle) lines.push_back(runtime::ui::text(*entry.subtitle).size(10).color(detail_colour));
  std::vector<runtime::AppElement> items;
  // The text column takes the free width, which pushes the link button and badge to the right
  // edge.
  items.push_back(runtime::ui::column(std::move(lines)).spacing(2).width(element::Length::fill()));
  // Tests the same field choose_palette_row requires for a secondary run, so the link shows only
  // on rows where it has something to run.
  if (entry.secondary_action) {
    items.push_back(runtime::ui::button(icons::external_link_icon<runtime::AppMessage>(detail_colour, 11))
                        .padding(2)
                        .style(quiet_button(look, detail_colour))
                        .on_press(RunPaletteEntryAlternate{index})
                        .id("palette-link-" + std::to_string(index)));
  }
  items.push_back(runtime::fixed_label(badge_text(entry.category), 9, detail_colour));
  // The card carries the selection fill and the button around it the hover and press tint, so a
  // highlighted row can still react to the pointer.
  runtime::AppElement row =
      runtime::ui::container(runtime::ui::row(std::move(items)).spacing(4).align_y(element::Align::center))
          .padding(element::Padding{2, 4, 2, 4})
          .width(element::Length::fill())
          .style(widget_style::switchable_card_style(
              runtime::token(look, theme::ThemeSlot::selection), element::kTransparent,
              runtime::token(look, theme::ThemeSlot::selection), element::kTransparent, 4, selected))
          .id("palette-row-card-" + std::to_string(index));
  // No padding of its own: the card inside already has it, and a second one would leave a rim
  // around the selection fill.
  return runtime::ui::button(std::move(row))
      .padding(element::Padding{})
      .width(element::Length::fill())
      .style(quiet_button(look, title_colour))
      .on_press(RunPaletteEntry{index})
      .id("palette-row-" + std::to_string(index));
}

runtime::AppElement result_list(const runtime::LookState& look, const palette::CommandPalette& open) {
  std::vector<runtime::AppElement> rows;
  // The lookup relies on results that were ranked from these very entries, which is why each
  // rebuild of the entries ranks again.
  for (std::size_t i = 0; i < open.results.size(); ++i)
    rows.push_back(result_row(look, open.entries[open.results[i]], i, i == open.selected));
  // One line stands for both loads and stays until the later one is in. It is not a result, so the
  // highlight can't reach it, and it comes after the rows already found.
  if (open.sessions_loading || open.history_loading)
    rows.push_back(
        runtime::ui::container(runtime::fixed_label("Loading session and prompt history…", 10,
                                                    runtime::token(look, theme::ThemeSlot::text_muted)))
            .padding(element::Padding{2, 4, 2, 4}));
  // At its full height unless the window is too low for it: then it ends short of the status bar.
  runtime::AppElement list =
      runtime::ui::scrollable(runtime::ui::column(std::move(rows)).spacing(1).width(element::Length::fill()))
          .height(element::Length::fill())
          .width(element::Length::fill())
          .scrollbar(element::Scrollbar{.width = 10, .scroller_width = 10})
          .style(widget_style::overlay_scroll_style(runtime::token(look, theme::ThemeSlot::text_muted)))
          .id("palette-results");
  // Fills the height left under the tabs but stops at the limit: 500 free gives 360, while 200
  // free gives 200 and the rest is reached by scrolling.
  return runtime::ui::container(std::move(list))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .max_height(kListHeight);
}

}  // namespace

// Gives nothing unless the palette belongs to this window, so with several windows it appears in
// one only. A pending shutdown hides it without closing it.
std::optional<runtime::AppElement> palette_view(const PaletteState& palette,
                                                const runtime::WorkspaceState& workspace,
                                                const runtime::LookState& look,
                                                const runtime::ShortcutsState& shortcuts,
                                                runtime::WindowId window) {
  if (!palette.palette || palette.palette->window != window || workspace.pending_shutdown)
    return std::nullopt;
  const palette::CommandPalette& open = *palette.palette;
  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(search_input(look, shortcuts, open.query),
                                                 category_tabs(look, open.category), result_list(look, open))
                                 .spacing(4))
          .width(kCardWidth)
          .padding(8)
          .style(widget_style::plain_card_style(runtime::token(look, theme::ThemeSlot::bg_elevated),
                                                runtime::token(look, theme::ThemeSlot::border), 1, 8))
          .id("command-palette");
  // An empty area over the whole window that dims what lies behind and closes the palette when
  // pressed.
  runtime::AppElement backdrop =
      runtime::ui::mouse_area(runtime::ui::container(runtime::ui::space())
                                  .width(element::Length::fill())
                                  .height(element::Length::fill())
                                  .style(widget_style::fill_style(element::with_alpha(
                                      runtime::token(look, theme::ThemeSlot::bg_overlay), 0.72f))))
          .on_press(ClosePalette{});
  // The opaque wrapper keeps presses on the card from reaching the backdrop, where they would
  // close the palette. The padding holds the card 72 below the top and off the status bar.
  runtime::AppElement placed = runtime::ui::container(runtime::ui::opaque(std::move(card)))
                                   .width(element::Length::fill())
                                   .height(element::Length::fill())
                                   .padding(element::Padding{kCardTop, 0, runtime::kStatusBarHeight, 0})
                                   .align_x(element::Align::center)
                                   .align_y(element::Align::start);
  // Later children lie on top, so the backdrop must come first or it would cover the card.
  return runtime::ui::stack(std::move(backdrop), std::move(placed));
}

}  // namespace velbrin::palette
