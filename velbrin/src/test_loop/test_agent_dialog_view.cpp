/*
 * Builds the dialog's widget tree from TestLoopState without changing it. Typing, picking, sending
 * and cancelling each produce a message, and update_test_loop applies it to the state from which
 * the next view is built. The requirement is drawn from the editor's content, while the Send
 * button is enabled by the dialog's mirrored copy, so the two have to agree.
 */
#include "test_loop/test_agent_dialog_view.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/unicode_text.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "test_loop/messages.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::test_loop {
namespace {

constexpr float kCardWidth = 560;
constexpr float kEditorHeight = 120;
// Two ways to name the application: a command run in its source tree, or where it is served.
constexpr std::string_view kAppPlaceholder = "npm run dev (in the repo)  or  http://localhost:5173";

// Shared by the three field headings, which keeps them at one size and colour.
runtime::AppElement caption(std::string_view english, const runtime::LookState& look) {
  return runtime::fixed_label(english, 10, runtime::token(look, theme::ThemeSlot::text_secondary));
}

// Accent while it can be pressed, the hover colour under the pointer, dimmed while disabled. The
// style gives the hot and the disabled look one text colour, so the label carries its own.
element::ButtonStyleFn send_button_style(const runtime::LookState& look) {
  return widget_style::three_state_button_style(
      runtime::token(look, theme::ThemeSlot::bg_elevated),
      runtime::token(look, theme::ThemeSlot::text_disabled), runtime::token(look, theme::ThemeSlot::hover),
      runtime::token(look, theme::ThemeSlot::text_primary), runtime::token(look, theme::ThemeSlot::accent),
      runtime::token(look, theme::ThemeSlot::border), 4);
}

// With no targets there is nothing to pick, so an error-coloured line takes the place of the list.
runtime::AppElement target_picker(const runtime::LookState& look, const TestAgentDialog& dialog) {
  if (dialog.targets.empty())
    return runtime::label(ui_text::fixed_text("No local session available to act as a test agent."), 10,
                          runtime::token(look, theme::ThemeSlot::error));
  // The labels keep the order of dialog.targets because the pick list works with positions: index
  // 1 has to mean targets[1] both for the chosen entry and in on_select.
  std::vector<std::string> labels;
  for (const TestAgentChoice& choice : dialog.targets) labels.push_back(choice.label);
  std::optional<std::size_t> chosen;
  if (dialog.selected) {
    // The comparison covers label and session index, so a selection that matches a target in just
    // one of them shows as no choice. With targets A, B and C and B selected, `at` is one past the
    // beginning and chosen becomes 1.
    const auto at = std::ranges::find(dialog.targets, *dialog.selected);
    if (at != dialog.targets.end()) chosen = static_cast<std::size_t>(at - dialog.targets.begin());
  }
  // The handler owns a copy of the targets, so a pick does not depend on a dialog that may have
  // changed or closed since this view was built.
  return runtime::ui::pick_list(std::move(labels), chosen)
      .width(element::Length::fill())
      .id("test-agent-target")
      .on_select([targets = dialog.targets](std::size_t i) -> runtime::AppMessage {
        // An index beyond the copied list gives a message without a choice instead of a read out
        // of range.
        if (i >= targets.size()) return runtime::Ignored{};
        // Label and index travel together because the update stores them as the new selection, and
        // the next view searches the targets for that exact pair.
        return TestAgentChosen{targets[i].label, targets[i].session_index};
      });
}

runtime::AppElement button_row(const runtime::LookState& look, const TestAgentDialog& dialog) {
  runtime::AppElement cancel =
      runtime::ui::button(
          runtime::fixed_label("Cancel", 10, runtime::token(look, theme::ThemeSlot::text_primary)))
          .padding(element::Padding{2, 8, 2, 8})
          .on_press(TestAgentDialogClosed{})
          .id("test-agent-cancel");
  // send_test_request begins with the same two checks, so the button is not offered when a press
  // would be dropped. A requirement of spaces and line breaks counts as blank.
  const bool can_send = dialog.selected && !trim_unicode_white_space(dialog.requirement).empty();
  const element::Color send_text =
      runtime::token(look, can_send ? theme::ThemeSlot::text_primary : theme::ThemeSlot::text_disabled);
  runtime::AppElement send = runtime::ui::button(runtime::fixed_label("Send", 10, send_text))
                                 .padding(element::Padding{2, 8, 2, 8})
                                 .style(send_button_style(look))
                                 .id("test-agent-send");
  // Without a press message the button is disabled and takes the dimmed look of send_button_style.
  if (can_send) send = std::move(send).on_press(TestRequestSent{});
  return runtime::ui::row(runtime::ui::horizontal_space(), std::move(cancel), std::move(send)).spacing(4);
}

}  // namespace

std::optional<runtime::AppElement> test_agent_dialog_view(const TestLoopState& loop,
                                                          const runtime::WorkspaceState& workspace,
                                                          const runtime::LookState& look) {
  // The dialog and its editor are set and reset together, yet both are tested because both are
  // dereferenced below. A pending shutdown hides the card without closing the dialog, so what was
  // typed is kept.
  if (!loop.test_agent_dialog || !loop.test_request_editor || workspace.pending_shutdown) return std::nullopt;
  const TestAgentDialog& dialog = *loop.test_agent_dialog;
  // Starts from the project's saved hint and sends the new text with each change; unlike the
  // requirement, it has no editor content of its own in TestLoopState.
  runtime::AppElement app_input =
      shared_widgets::text_input_field<runtime::AppMessage>(ui_text::fixed_text(kAppPlaceholder),
                                                            dialog.app_under_test)
          .size(11)
          .padding(2)
          .id("test-agent-app")
          .on_input([](std::string text) {
            return runtime::AppMessage(TestAgentInstructionsChanged{std::move(text)});
          });
  // This widget reports editor actions rather than text. edit_test_request applies them to
  // test_request_editor and then refreshes the dialog's requirement.
  runtime::AppElement requirement =
      runtime::content_editor(*loop.test_request_editor)
          .placeholder(ui_text::fixed_text("What should the test agent verify?"))
          .height(kEditorHeight)
          .padding(2)
          .on_edit(test_request_edited_message())
          .id("test-agent-requirement");
  runtime::AppElement column =
      runtime::ui::column(runtime::label(ui_text::fixed_text("Send to test agent"), 13,
                                         runtime::token(look, theme::ThemeSlot::text_primary)),
                          caption("App under test (launch / URL):", look), std::move(app_input),
                          caption("Test requirement:", look), std::move(requirement),
                          caption("Target test agent:", look), target_picker(look, dialog),
                          button_row(look, dialog))
          .spacing(8)
          .padding(16);
  runtime::AppElement card =
      runtime::ui::container(std::move(column))
          .width(kCardWidth)
          .style(widget_style::plain_card_style(runtime::token(look, theme::ThemeSlot::bg_surface),
                                                runtime::token(look, theme::ThemeSlot::border), 1, 8))
          .id("test-agent-dialog");
  // The backdrop carries the same message as Cancel, so both ways out discard the typed request.
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), TestAgentDialogClosed{},
                                                          look.theme, element::Padding{});
}

// Converts the widget's action into the runtime's type, which is the one edit_test_request
// applies.
runtime::EditorMapper test_request_edited_message() {
  return [](element::EditorAction action) -> runtime::AppMessage {
    return TestRequestEdited{runtime::text_editor_action(std::move(action))};
  };
}

}  // namespace velbrin::test_loop
