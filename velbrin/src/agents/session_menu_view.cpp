#include "agents/session_menu_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "agents/session_palette_messages.h"
#include "panes/context_menu_view.h"
#include "scheduled_input/messages.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

struct MenuColours {
  Color primary, muted, accent, hover, pressed;
  explicit MenuColours(const theme::ThemeTokens& p)
      : primary(p.color(ThemeSlot::text_primary)),
        muted(p.color(ThemeSlot::text_muted)),
        accent(p.color(ThemeSlot::accent)),
        hover(p.color(ThemeSlot::hover)),
        pressed(p.color(ThemeSlot::pressed)) {}
};

// An item that is never the selected one: a hover fill when hot, muted text at rest.
element::ButtonStyleFn item_style(const MenuColours& c) {
  return widget_style::hover_emphasis_button_style(c.hover, c.primary, c.muted, 4);
}

AppElement list_row_button(AppElement content, app::AppMessage message, const MenuColours& c) {
  return ui::button(ui::container(std::move(content)).padding(Padding{2, 4, 2, 4}).width(Length::fill()))
      .padding(Padding{})
      .width(Length::fill())
      .style(widget_style::hover_press_button_style(c.hover, c.pressed, c.primary, 1))
      .on_press(std::move(message));
}

AppElement empty_state_note(std::string_view english, const MenuColours& c) {
  return ui::container(fixed_label(english, 10, c.muted)).padding(Padding::all(4));
}

AppElement schedule_row(const app::SessionPalette& open, const MenuColours& c) {
  AppElement content =
      ui::row(label("\u23f1", 11, c.accent), fixed_label("Schedule input\u2026", 10, c.primary))
          .spacing(4)
          .align_y(element::Align::center);
  return ui::button(std::move(content))
      .width(Length::fill())
      .padding(Padding{2, 4, 2, 4})
      .style(item_style(c))
      .on_press(app::OpenScheduleEditor{open.window, open.session})
      .id("session-menu-schedule");
}

AppElement prompt_row(const handlers::CommonPrompt& prompt, std::uint64_t index, const app::LookState& look,
                      const MenuColours& c) {
  std::vector<AppElement> lines;
  lines.push_back(label(prompt.preview, 10, c.primary));
  if (std::string detail = session_prompt_detail(prompt); !detail.empty())
    lines.push_back(label(std::move(detail), 9, c.muted));
  AppElement chosen =
      list_row_button(ui::column(std::move(lines)).spacing(2), app::UsePalettePrompt{index}, c)
          .id(fmt::format("session-menu-prompt-{}", index));
  AppElement hide = ui::button(label("\u00d7", 11, c.muted))
                        .padding(Padding{2, 4, 2, 4})
                        .style(item_style(c))
                        .on_press(app::HidePalettePrompt{index})
                        .id(fmt::format("session-menu-hide-{}", index));
  return ui::row(ui::container(std::move(chosen)).width(Length::fill()),
                 shared_widgets::attach_tooltip(std::move(hide), "Hide this prompt", look.theme, 1.0f))
      .align_y(element::Align::center);
}

void add_prompts(std::vector<AppElement>& column, const app::LookState& look, const app::SessionPalette& open,
                 const MenuColours& c) {
  if (open.entries.empty()) {
    column.push_back(empty_state_note(open.loading ? "Loading prompts\u2026" : "No common prompts", c));
    return;
  }
  const std::size_t shown =
      open.show_all ? open.entries.size() : std::min(open.entries.size(), app::kPalettePromptsShown);
  for (std::size_t i = 0; i < shown; ++i) column.push_back(prompt_row(open.entries[i], i, look, c));
  if (shown < open.entries.size())
    column.push_back(
        list_row_button(label(ui_text::localized_text(fmt::format("More ({})", open.entries.size() - shown)),
                              10, c.accent),
                        app::ShowAllPalettePrompts{}, c)
            .id("session-menu-more"));
  if (open.loading) column.push_back(empty_state_note("Loading prompts\u2026", c));
}

}  // namespace

std::string session_prompt_detail(const handlers::CommonPrompt& prompt) {
  if (!prompt.session_label || prompt.session_label->empty()) return prompt.usage;
  return fmt::format("{} \u00b7 {}", prompt.usage, *prompt.session_label);
}

std::optional<AppElement> session_menu_view(const app::AgentsState& agents,
                                            const app::WorkspaceState& workspace, const app::LookState& look,
                                            app::WindowId window) {
  if (!agents.session_palette || agents.session_palette->window != window || workspace.pending_shutdown)
    return std::nullopt;
  const app::SessionPalette& open = *agents.session_palette;
  const MenuColours c(look.theme);
  std::vector<AppElement> column;
  column.push_back(schedule_row(open, c));
  column.push_back(menu_separator(look.theme));
  add_prompts(column, look, open, c);
  if (open.is_codex()) {
    column.push_back(menu_separator(look.theme));
    column.push_back(list_row_button(fixed_label("Transfer Claude Code memory...", 10, c.primary),
                                     app::OpenMemoryTransfer{}, c)
                         .id("session-menu-transfer"));
  }
  AppElement card = ui::container(ui::column(std::move(column)).spacing(2))
                        .padding(4)
                        .width(kSessionMenuWidth)
                        .style(widget_style::plain_card_style(token(look, ThemeSlot::bg_surface),
                                                              token(look, ThemeSlot::border), 1, 8))
                        .id("session-menu");
  AppElement placed =
      ui::container(ui::opaque(std::move(card)))
          .width(Length::fill())
          .height(Length::fill())
          .padding(Padding{std::max(open.anchor.y, 0.0f), 0, 0, std::max(open.anchor.x, 0.0f)});
  AppElement outside =
      ui::mouse_area(ui::space(Length::fill(), Length::fill())).on_press(app::CloseSessionPalette{});
  return ui::stack(std::move(outside), std::move(placed));
}

}  // namespace velbrin::view
