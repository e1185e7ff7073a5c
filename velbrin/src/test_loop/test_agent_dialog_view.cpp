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

namespace velbrin::view {
namespace {

constexpr float kCardWidth = 560;
constexpr float kEditorHeight = 120;
// Two ways to name the application: a command run in its source tree, or where it is served.
constexpr std::string_view kAppPlaceholder = "npm run dev (in the repo)  or  http://localhost:5173";

AppElement caption(std::string_view english, const app::LookState& look) {
  return fixed_label(english, 10, token(look, ThemeSlot::text_secondary));
}

// Accent while it can be pressed, the hover colour under the pointer, dimmed while disabled. The
// style gives the hot and the disabled look one text colour, so the label carries its own.
element::ButtonStyleFn send_button_style(const app::LookState& look) {
  return widget_style::three_state_button_style(
      token(look, ThemeSlot::bg_elevated), token(look, ThemeSlot::text_disabled),
      token(look, ThemeSlot::hover), token(look, ThemeSlot::text_primary), token(look, ThemeSlot::accent),
      token(look, ThemeSlot::border), 4);
}

AppElement target_picker(const app::LookState& look, const app::TestAgentDialog& dialog) {
  if (dialog.targets.empty())
    return label(ui_text::fixed_text("No local session available to act as a test agent."), 10,
                 token(look, ThemeSlot::error));
  std::vector<std::string> labels;
  for (const app::TestAgentChoice& choice : dialog.targets) labels.push_back(choice.label);
  std::optional<std::size_t> chosen;
  if (dialog.selected) {
    const auto at = std::ranges::find(dialog.targets, *dialog.selected);
    if (at != dialog.targets.end()) chosen = static_cast<std::size_t>(at - dialog.targets.begin());
  }
  return ui::pick_list(std::move(labels), chosen)
      .width(Length::fill())
      .id("test-agent-target")
      .on_select([targets = dialog.targets](std::size_t i) -> app::AppMessage {
        if (i >= targets.size()) return app::Ignored{};
        return app::TestAgentChosen{targets[i].label, targets[i].session_index};
      });
}

AppElement button_row(const app::LookState& look, const app::TestAgentDialog& dialog) {
  AppElement cancel = ui::button(fixed_label("Cancel", 10, token(look, ThemeSlot::text_primary)))
                          .padding(Padding{2, 8, 2, 8})
                          .on_press(app::TestAgentDialogClosed{})
                          .id("test-agent-cancel");
  const bool can_send = dialog.selected && !trim_unicode_white_space(dialog.requirement).empty();
  const Color send_text = token(look, can_send ? ThemeSlot::text_primary : ThemeSlot::text_disabled);
  AppElement send = ui::button(fixed_label("Send", 10, send_text))
                        .padding(Padding{2, 8, 2, 8})
                        .style(send_button_style(look))
                        .id("test-agent-send");
  if (can_send) send = std::move(send).on_press(app::TestRequestSent{});
  return ui::row(ui::horizontal_space(), std::move(cancel), std::move(send)).spacing(4);
}

}  // namespace

std::optional<AppElement> test_agent_dialog_view(const app::TestLoopState& loop,
                                                 const app::WorkspaceState& workspace,
                                                 const app::LookState& look) {
  if (!loop.test_agent_dialog || !loop.test_request_editor || workspace.pending_shutdown) return std::nullopt;
  const app::TestAgentDialog& dialog = *loop.test_agent_dialog;
  AppElement app_input = shared_widgets::text_input_field<app::AppMessage>(
                             ui_text::fixed_text(kAppPlaceholder), dialog.app_under_test)
                             .size(11)
                             .padding(2)
                             .id("test-agent-app")
                             .on_input([](std::string text) {
                               return app::AppMessage(app::TestAgentInstructionsChanged{std::move(text)});
                             });
  AppElement requirement = content_editor(*loop.test_request_editor)
                               .placeholder(ui_text::fixed_text("What should the test agent verify?"))
                               .height(kEditorHeight)
                               .padding(2)
                               .on_edit(test_request_edited_message())
                               .id("test-agent-requirement");
  AppElement column =
      ui::column(label(ui_text::fixed_text("Send to test agent"), 13, token(look, ThemeSlot::text_primary)),
                 caption("App under test (launch / URL):", look), std::move(app_input),
                 caption("Test requirement:", look), std::move(requirement),
                 caption("Target test agent:", look), target_picker(look, dialog), button_row(look, dialog))
          .spacing(8)
          .padding(16);
  AppElement card = ui::container(std::move(column))
                        .width(kCardWidth)
                        .style(widget_style::plain_card_style(token(look, ThemeSlot::bg_surface),
                                                              token(look, ThemeSlot::border), 1, 8))
                        .id("test-agent-dialog");
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), app::TestAgentDialogClosed{},
                                                      look.theme, Padding{});
}

EditorMapper test_request_edited_message() {
  return [](element::EditorAction action) -> app::AppMessage {
    return app::TestRequestEdited{text_editor_action(std::move(action))};
  };
}

}  // namespace velbrin::view
