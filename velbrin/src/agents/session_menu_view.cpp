/*
 * Draws the open session palette as a floating card over a press-catching layer that fills the
 * window. The view is rebuilt from the palette state and changes none of it; every control sends a
 * message instead. Prompts are named in those messages by their position in the palette's entries,
 * so the card must draw them in the stored order, from the first.
 */
#include "agents/session_menu_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "agents/schedule_requests.h"
#include "agents/session_palette_messages.h"
#include "panes/context_menu_view.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::agents {
namespace {

struct MenuColours {
  element::Color primary, muted, accent, hover, pressed;
  explicit MenuColours(const theme::ThemeTokens& p)
      : primary(p.color(theme::ThemeSlot::text_primary)),
        muted(p.color(theme::ThemeSlot::text_muted)),
        accent(p.color(theme::ThemeSlot::accent)),
        hover(p.color(theme::ThemeSlot::hover)),
        pressed(p.color(theme::ThemeSlot::pressed)) {}
};

// An item that is never the selected one: a hover fill when hot, muted text at rest.
element::ButtonStyleFn item_style(const MenuColours& c) {
  return widget_style::hover_emphasis_button_style(c.hover, c.primary, c.muted, 4);
}

// The row's padding sits on the inner container and the button has none, so the hover fill and the
// press area cover the full width.
runtime::AppElement list_row_button(runtime::AppElement content, runtime::AppMessage message,
                                    const MenuColours& c) {
  return runtime::ui::button(runtime::ui::container(std::move(content))
                                 .padding(element::Padding{2, 4, 2, 4})
                                 .width(element::Length::fill()))
      .padding(element::Padding{})
      .width(element::Length::fill())
      .style(widget_style::hover_press_button_style(c.hover, c.pressed, c.primary, 1))
      .on_press(std::move(message));
}

runtime::AppElement empty_state_note(std::string_view english, const MenuColours& c) {
  return runtime::ui::container(runtime::fixed_label(english, 10, c.muted)).padding(element::Padding::all(4));
}

// The message names the window and session the palette was opened for, so the editor does not
// depend on which pane has focus at the time of the press.
runtime::AppElement schedule_row(const agent_state::SessionPalette& open, const MenuColours& c) {
  runtime::AppElement content = runtime::ui::row(runtime::label("\u23f1", 11, c.accent),
                                                 runtime::fixed_label("Schedule input\u2026", 10, c.primary))
                                    .spacing(4)
                                    .align_y(element::Align::center);
  return runtime::ui::button(std::move(content))
      .width(element::Length::fill())
      .padding(element::Padding{2, 4, 2, 4})
      .style(item_style(c))
      .on_press(OpenScheduleEditor{open.window, open.session})
      .id("session-menu-schedule");
}

// index is the prompt's place in the palette's entries, and both buttons send it back. It fits
// only the list it was drawn from: hiding entry 2 makes the old entry 3 the new 2, so the view
// must be rebuilt after a change.
runtime::AppElement prompt_row(const agent_state::CommonPrompt& prompt, std::uint64_t index,
                               const runtime::LookState& look, const MenuColours& c) {
  std::vector<runtime::AppElement> lines;
  lines.push_back(runtime::label(prompt.preview, 10, c.primary));
  // The second line is left out when there is no detail, so the row has no blank gap.
  if (std::string detail = session_prompt_detail(prompt); !detail.empty())
    lines.push_back(runtime::label(std::move(detail), 9, c.muted));
  runtime::AppElement chosen =
      list_row_button(runtime::ui::column(std::move(lines)).spacing(2), UsePalettePrompt{index}, c)
          .id(fmt::format("session-menu-prompt-{}", index));
  // A sibling of the prompt button rather than a child of it, so pressing the "×" hides the prompt
  // without also using it.
  runtime::AppElement hide = runtime::ui::button(runtime::label("\u00d7", 11, c.muted))
                                 .padding(element::Padding{2, 4, 2, 4})
                                 .style(item_style(c))
                                 .on_press(HidePalettePrompt{index})
                                 .id(fmt::format("session-menu-hide-{}", index));
  return runtime::ui::row(
             runtime::ui::container(std::move(chosen)).width(element::Length::fill()),
             shared_widgets::attach_tooltip(std::move(hide), "Hide this prompt", look.theme, 1.0f))
      .align_y(element::Align::center);
}

// An empty list gets a single note, which tells a load still under way from one that found
// nothing. A list with entries can still be loading; the loading note then goes below them.
void add_prompts(std::vector<runtime::AppElement>& column, const runtime::LookState& look,
                 const agent_state::SessionPalette& open, const MenuColours& c) {
  if (open.entries.empty()) {
    column.push_back(empty_state_note(open.loading ? "Loading prompts\u2026" : "No common prompts", c));
    return;
  }
  // Without show_all at most kPalettePromptsShown entries are drawn, and the min covers shorter
  // lists. If the limit were 5, 12 entries would give 5 rows and "More (7)".
  const std::size_t shown =
      open.show_all ? open.entries.size() : std::min(open.entries.size(), agent_state::kPalettePromptsShown);
  for (std::size_t i = 0; i < shown; ++i) column.push_back(prompt_row(open.entries[i], i, look, c));
  if (shown < open.entries.size())
    column.push_back(list_row_button(runtime::label(ui_text::localized_text(fmt::format(
                                                        "More ({})", open.entries.size() - shown)),
                                                    10, c.accent),
                                     ShowAllPalettePrompts{}, c)
                         .id("session-menu-more"));
  if (open.loading) column.push_back(empty_state_note("Loading prompts\u2026", c));
}

}  // namespace

// A missing label and an empty one are treated alike: the usage stands alone, with no dangling
// dot. A usage of "3x" with the label "build" would give "3x · build".
std::string session_prompt_detail(const agent_state::CommonPrompt& prompt) {
  if (!prompt.session_label || prompt.session_label->empty()) return prompt.usage;
  return fmt::format("{} \u00b7 {}", prompt.usage, *prompt.session_label);
}

std::optional<runtime::AppElement> session_menu_view(const agent_state::AgentsState& agents,
                                                     const runtime::WorkspaceState& workspace,
                                                     const runtime::LookState& look,
                                                     runtime::WindowId window) {
  // The test for an open palette must come first, as the window comparison reads through the
  // optional.
  if (!agents.session_palette || agents.session_palette->window != window || workspace.pending_shutdown)
    return std::nullopt;
  const agent_state::SessionPalette& open = *agents.session_palette;
  const MenuColours c(look.theme);
  std::vector<runtime::AppElement> column;
  column.push_back(schedule_row(open, c));
  column.push_back(panes::menu_separator(look.theme));
  add_prompts(column, look, open, c);
  // Only a Codex session gets this item, so the separator belongs inside the condition; otherwise
  // other menus would end in a stray line.
  if (open.is_codex()) {
    column.push_back(panes::menu_separator(look.theme));
    column.push_back(list_row_button(runtime::fixed_label("Transfer Claude Code memory...", 10, c.primary),
                                     OpenMemoryTransfer{}, c)
                         .id("session-menu-transfer"));
  }
  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(std::move(column)).spacing(2))
          .padding(4)
          .width(kSessionMenuWidth)
          .style(widget_style::plain_card_style(runtime::token(look, theme::ThemeSlot::bg_surface),
                                                runtime::token(look, theme::ThemeSlot::border), 1, 8))
          .id("session-menu");
  // The filling container places the card through its top and left padding: an anchor of x 14, y
  // 72 leaves 72 above and 14 to the left. Negative anchors are clamped to 0 to keep the padding
  // valid. The opaque wrapper keeps presses on the card from reaching the closing layer behind it.
  runtime::AppElement placed =
      runtime::ui::container(runtime::ui::opaque(std::move(card)))
          .width(element::Length::fill())
          .height(element::Length::fill())
          .padding(element::Padding{std::max(open.anchor.y, 0.0f), 0, 0, std::max(open.anchor.x, 0.0f)});
  runtime::AppElement outside =
      runtime::ui::mouse_area(runtime::ui::space(element::Length::fill(), element::Length::fill()))
          .on_press(CloseSessionPalette{});
  // Later layers lie on top, so the card must come after the closing layer; in the other order
  // that layer would take the presses meant for the card.
  return runtime::ui::stack(std::move(outside), std::move(placed));
}

}  // namespace velbrin::agents
