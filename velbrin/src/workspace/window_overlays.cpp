/*
 * Builds the layers drawn over a window's frame from the workspace, shortcut and look state, and
 * changes none of it. window_overlays decides which layers a window gets and in what order; the
 * two cards built here go through centred_over_backdrop, which sets them on a tinted backdrop that
 * can send a message when pressed. The two question dialogs come from shared_widgets and are given
 * only texts, answer messages and the theme. Once pending_shutdown is set, both questions give way
 * to the card of closing sessions, whose spinner follows the shutdown's tick count.
 */
#include "workspace/window_overlays.h"

#include <fmt/format.h>

#include "panes/pane_chords.h"
#include "shared_widgets/close_confirmation.h"
#include "shortcuts/shortcuts.h"
#include "ui_text/interface_language.h"
#include "widget_style/container_styles.h"
#include "workspace/dock_messages.h"
#include "workspace/window_messages.h"

namespace velbrin::workspace {
namespace {

// Quarter turns of a half-filled circle, clockwise. closing_state_glyph takes its index modulo 4,
// so adding or removing a frame means changing that divisor too.
constexpr const char* kSpinnerFrames[] = {"\u25D0", "\u25D3", "\u25D1", "\u25D2"};

struct ShortcutRow {
  std::string keys;
  std::string action;
};

// The title is a pointer to a literal, while the rows own their strings, which
// shortcuts_overlay_view moves out into labels.
struct ShortcutGroup {
  const char* title;
  std::vector<ShortcutRow> rows;
};

// A chord's text with the system's names for the shortcut and focus modifiers.
std::string chord_text(const runtime::ShortcutsState& shortcuts, bool ctrl, bool shift, bool alt,
                       bool command, std::string_view key) {
  std::string text;
  // The plus goes in only when something already stands before it, so a bare key comes out alone,
  // and shift and alt with "K" give "Shift+", the secondary modifier's label and "+K".
  const auto add = [&](std::string_view part) {
    if (!text.empty()) text += '+';
    text += part;
  };
  if (ctrl) add(shortcuts.shortcut_labels.primary_modifier);
  if (shift) add("Shift");
  if (alt) add(shortcuts.shortcut_labels.secondary_modifier);
  if (command) add("Cmd");
  add(key);
  return text;
}

// The bound actions' chords as the key handling matches them (none for a disabled action), then
// the chords a pane answers to itself.
std::vector<ShortcutGroup> shortcut_groups(const runtime::ShortcutsState& shortcuts) {
  using shortcuts::KeyAction;
  // Keeps the order in which the actions are listed. An action without a chord gives no row, so a
  // group can come out with a title and nothing below it.
  const auto actions = [&](std::initializer_list<KeyAction> listed) {
    std::vector<ShortcutRow> rows;
    for (const KeyAction action : listed) {
      if (const std::optional<shortcuts::KeyChord>& chord = shortcuts.keybindings.at(action))
        rows.push_back(
            {chord_text(shortcuts, chord->ctrl, chord->shift, chord->alt, chord->command, chord->key),
             ui_text::fixed_text(shortcuts::key_action_label(action))});
    }
    return rows;
  };
  std::vector<ShortcutRow> terminal;
  for (const panes::PaneChordRow& row : panes::kPaneChords) {
    const input::Modifiers& held = row.modifiers;
    // These rows come from the fixed kPaneChords table, so a changed keybinding does not alter
    // them. The logo modifier goes in as the command flag and is therefore shown as "Cmd".
    terminal.push_back({chord_text(shortcuts, held.ctrl, held.shift, held.alt, held.logo, row.key_text),
                        ui_text::fixed_text(row.label)});
  }
  return {
      {"Window", actions({KeyAction::open_settings, KeyAction::command_palette, KeyAction::new_tab,
                          KeyAction::close_focused, KeyAction::toggle_side_panel})},
      {"Panes", actions({KeyAction::split_horizontal, KeyAction::split_vertical, KeyAction::focus_left,
                         KeyAction::focus_right, KeyAction::focus_up, KeyAction::focus_down})},
      {"Font size", actions({KeyAction::font_increase, KeyAction::font_decrease, KeyAction::font_reset})},
      {"Terminal", std::move(terminal)},
  };
}

// A card centred over a backdrop that fills the window; a press on the backdrop sends `dismiss`.
runtime::AppElement centred_over_backdrop(runtime::AppElement card, element::Color backdrop_colour,
                                          std::optional<runtime::AppMessage> dismiss) {
  runtime::AppElement backdrop = runtime::ui::container(runtime::ui::space())
                                     .width(element::Length::fill())
                                     .height(element::Length::fill())
                                     .style(widget_style::fill_style(backdrop_colour));
  runtime::AppElement catcher = runtime::ui::mouse_area(std::move(backdrop));
  // Without a message the area gets no press handler; the closing card relies on this to stay up
  // when the backdrop is pressed.
  if (dismiss) catcher = std::move(catcher).on_press(std::move(*dismiss));
  // Only the card is made opaque, not the container that centres it: that container fills the
  // window too and lies over the catcher, so presses beside the card must get through it, while
  // presses on the card must not reach the dismiss handler.
  runtime::AppElement centred = runtime::ui::container(runtime::ui::opaque(std::move(card)))
                                    .width(element::Length::fill())
                                    .height(element::Length::fill())
                                    .center();
  return runtime::ui::stack(std::move(catcher), std::move(centred));
}

// Uses the same state numbers as closing_state_glyph: 1 is the turning circle, 2 the check mark, 3
// the warning sign. A new state needs a case in both switches.
element::Color state_colour(const runtime::LookState& look, std::uint8_t state) {
  switch (state) {
    case 1:
      return runtime::token(look, theme::ThemeSlot::info);
    case 2:
      return runtime::token(look, theme::ThemeSlot::success);
    case 3:
      return runtime::token(look, theme::ThemeSlot::warning);
    default:
      return runtime::token(look, theme::ThemeSlot::text_muted);
  }
}

}  // namespace

std::string closing_state_glyph(std::uint8_t state, std::uint32_t tick) {
  switch (state) {
    case 0:
      return "\u00B7";
    case 1:
      // Integer division holds a frame for three ticks and the modulo starts over after twelve:
      // tick 7 gives 7 / 3 = 2, the third frame, and tick 12 gives 4 % 4 = 0, the first again.
      return kSpinnerFrames[(tick / 3) % 4];
    case 2:
      return "\u2713";
    default:
      return "\u26A0";
  }
}

runtime::AppElement shortcuts_overlay_view(const runtime::ShortcutsState& shortcuts,
                                           const runtime::LookState& look) {
  std::vector<runtime::AppElement> rows;
  // The loop keeps the returned vector alive until it ends, and the non-const references allow the
  // row strings to be moved out of it instead of copied.
  for (ShortcutGroup& group : shortcut_groups(shortcuts)) {
    rows.push_back(
        runtime::fixed_label(group.title, 11, runtime::token(look, theme::ThemeSlot::text_secondary)));
    for (ShortcutRow& row : group.rows) {
      // The keys sit in a container of fixed width, so the action texts start at the same place
      // whatever the length of the chord.
      rows.push_back(
          runtime::ui::row(
              runtime::ui::container(
                  runtime::label(std::move(row.keys), 10, runtime::token(look, theme::ThemeSlot::accent)))
                  .width(150),
              runtime::label(std::move(row.action), 10, runtime::token(look, theme::ThemeSlot::text_primary)))
              .spacing(8));
    }
  }
  // A short window scrolls the list under the heading; the scroll bar keeps clear of the text.
  runtime::AppElement list =
      runtime::ui::scrollable(runtime::ui::container(runtime::ui::column(std::move(rows)).spacing(4))
                                  .padding(element::Padding{0, 14, 0, 0}));
  // The heading stays outside the scrollable list, so it remains in view when the card reaches its
  // greatest height and the rows begin to scroll.
  runtime::AppElement card =
      runtime::ui::container(
          runtime::ui::column(runtime::fixed_label("Keyboard shortcuts", 14,
                                                   runtime::token(look, theme::ThemeSlot::text_primary)),
                              std::move(list))
              .spacing(8))
          .padding(16)
          .max_height(560)
          .style(widget_style::plain_card_style(runtime::token(look, theme::ThemeSlot::bg_overlay),
                                                runtime::token(look, theme::ThemeSlot::border), 1, 8))
          .id("shortcuts-overlay");
  // window_overlays asks for this card only while shortcut_help_visible is set, so a toggle
  // message is enough to dismiss it.
  return centred_over_backdrop(std::move(card),
                               element::with_alpha(runtime::token(look, theme::ThemeSlot::bg_overlay), 0.55f),
                               runtime::AppMessage(ToggleShortcutOverlay{}));
}

runtime::AppElement closing_overlay_view(const runtime::WorkspaceState& workspace,
                                         const runtime::LookState& look) {
  std::vector<runtime::AppElement> rows;
  rows.push_back(runtime::fixed_label("Closing sessions\u2026", 12,
                                      runtime::token(look, theme::ThemeSlot::text_primary)));
  std::size_t listed = 0;
  std::size_t finished = 0;
  // A call without a pending shutdown is allowed for: the tick is then 0, no sessions are listed,
  // and the card holds its heading and "0 / 0".
  const std::uint32_t tick = workspace.pending_shutdown ? workspace.pending_shutdown->ticks : 0;
  if (workspace.pending_shutdown) {
    for (const runtime::CloseGroup& group : workspace.pending_shutdown->groups) {
      for (const runtime::ClosingSession& session : group.sessions) {
        ++listed;
        // State 3 counts as finished as well as 2, so a session that ends with the warning sign
        // still moves the count on: sessions in states 1, 2 and 3 give "2 / 3".
        finished += session.state >= 2 ? 1 : 0;
        rows.push_back(
            runtime::ui::row(
                runtime::ui::container(runtime::label(closing_state_glyph(session.state, tick), 11,
                                                      state_colour(look, session.state)))
                    .width(16.5f),
                runtime::label(session.name, 11, runtime::token(look, theme::ThemeSlot::text_primary)))
                .spacing(4));
      }
    }
  }
  rows.push_back(runtime::label(std::to_string(finished) + " / " + std::to_string(listed), 11,
                                runtime::token(look, theme::ThemeSlot::text_secondary)));
  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(std::move(rows)).spacing(4))
          .width(360)
          .padding(16)
          .style(widget_style::plain_card_style(runtime::token(look, theme::ThemeSlot::bg_surface),
                                                runtime::token(look, theme::ThemeSlot::border), 1, 8))
          .id("closing-overlay");
  return centred_over_backdrop(std::move(card),
                               element::with_alpha(runtime::token(look, theme::ThemeSlot::bg_overlay), 0.72f),
                               std::nullopt);
}

std::vector<runtime::AppElement> window_overlays(const runtime::WorkspaceState& workspace,
                                                 const runtime::ShortcutsState& shortcuts,
                                                 const runtime::LookState& look, runtime::WindowId id) {
  std::vector<runtime::AppElement> layers;
  // The flag belongs to the workspace and is not compared with id, so the card appears in
  // whichever window is asked about. Being pushed first, it lies below the other layers.
  if (workspace.shortcut_help_visible) layers.push_back(shortcuts_overlay_view(shortcuts, look));
  // An empty main_window compares unequal to id, so without a main window this question is shown
  // nowhere.
  if (workspace.close_confirmation_pending && workspace.main_window == id && !workspace.pending_shutdown) {
    layers.push_back(shared_widgets::close_confirmation_view(
        runtime::AppMessage(CloseConfirmed{}), runtime::AppMessage(CloseCancelled{}), look.theme));
  }
  // Only the window recorded in the question shows it. Both answers use the same message type,
  // told apart by its flag: true closes the pane, false keeps it.
  if (workspace.pane_close_question && workspace.pane_close_question->window == id &&
      !workspace.pending_shutdown) {
    layers.push_back(shared_widgets::question_dialog_view(
        ui_text::fixed_text("Close pane?"),
        ui_text::localized_text(
            fmt::format("{} is still running in this pane.", workspace.pane_close_question->program)),
        ui_text::fixed_text("Close pane"), runtime::AppMessage(PaneCloseAnswered{true}),
        runtime::AppMessage(PaneCloseAnswered{false}), look.theme));
  }
  // Pushed last to cover the shortcuts card, which may still be open; the questions have already
  // been left out by the checks above.
  if (workspace.pending_shutdown) layers.push_back(closing_overlay_view(workspace, look));
  return layers;
}

}  // namespace velbrin::workspace
