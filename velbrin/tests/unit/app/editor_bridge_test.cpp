/*
 * Follows a text change from the editor widget to the stored content. A widget report is mapped to
 * an application action, and applying that action updates the text, cursor and anchor, with
 * offsets kept inside the text and on character boundaries. The last test joins these steps for
 * the scheduled instruction, sending the messages a probed editor emits through the update
 * function.
 */
#include <gtest/gtest.h>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "element/probe.h"
#include "runtime/editor_content.h"
#include "runtime/input_mappers.h"
#include "scheduled_input/form_mappers.h"

namespace velbrin::app {
namespace {

using element::EditorAction;
using runtime::EditorContent;
using Kind = element::EditorAction::Kind;

TEST(EditorBridge, WidgetReportsBecomeApplicationActions) {
  struct Case {
    EditorAction reported;
    runtime::TextEditorAction expected;
  };
  // A report carries every value whatever its kind, and the mapping keeps only those its kind
  // needs: a select drops the text, and a scroll keeps just the -3.
  const Case cases[] = {
      {{Kind::edit, "ab", 2, 1, 0}, runtime::editor_action::Edit{"ab", 2, 1}},
      {{Kind::select, "ab", 0, 2, 0}, runtime::editor_action::Select{0, 2}},
      {{Kind::scroll, "ab", 1, 1, -3}, runtime::editor_action::Scroll{-3}},
  };
  for (const Case& c : cases) EXPECT_EQ(runtime::text_editor_action(c.reported), c.expected);
}

TEST(EditorContent, ActionsApplied) {
  struct Case {
    const char* name;
    EditorContent before;
    runtime::TextEditorAction action;
    EditorContent after;
  };
  // Offsets are bytes. Past the end they stop at the length, so 9 and 5 in "ab" both become 2.
  // Inside a character they move back to its start: "é" fills bytes 1 and 2 of "aé", so 2 becomes
  // 1, and in "日本", at three bytes a character, 4 becomes 3 while 8 becomes 6.
  const Case cases[] = {
      {"edit", {"one", 3, 3}, runtime::editor_action::Edit{"one two", 7, 4}, {"one two", 7, 4}},
      {"select", {"one two", 7, 7}, runtime::editor_action::Select{0, 3}, {"one two", 0, 3}},
      {"scroll keeps the content", {"one", 1, 2}, runtime::editor_action::Scroll{4}, {"one", 1, 2}},
      {"stale select past the end", {"ab", 0, 0}, runtime::editor_action::Select{9, 5}, {"ab", 2, 2}},
      {"select inside a character", {"aé", 0, 0}, runtime::editor_action::Select{2, 1}, {"aé", 1, 1}},
      {"edit offsets inside a character", {}, runtime::editor_action::Edit{"日本", 4, 8}, {"日本", 3, 6}},
  };
  for (const Case& c : cases) {
    EditorContent content = c.before;
    apply_text_editor_action(content, c.action);
    EXPECT_EQ(content, c.after) << c.name;
  }
}

TEST(EditorBridge, TheScheduledInstructionFollowsItsEditor) {
  app::App state;
  // The cursor is at 8, the end of "continue", and the anchor at 0, so the editor opens with the
  // text selected.
  state.scheduled_input_editor = schedule_state::ScheduledInputEditor{{2}, {4}, {"continue", 8, 0}};
  const runtime::AppElement root = runtime::content_editor(state.scheduled_input_editor->instruction)
                                       .on_edit(scheduled_input::schedule_text_action_message());
  element::Probe<runtime::AppMessage> probe(root);
  const std::uint32_t editor = probe.find_role(element::Role::text_editor)[0];
  const auto& props = std::get<element::TextEditorProps>(probe.tree().node(editor).props);
  EXPECT_EQ(props.content, "continue");
  EXPECT_EQ(props.cursor, 8u);
  EXPECT_EQ(props.anchor, 0u) << "the whole text selected";

  // The probe only returns the messages the edit produced; the state changes once they go through
  // the update function.
  for (runtime::AppMessage& message : probe.edit(editor, {Kind::edit, "continue now", 12, 12, 0})) {
    (void)app::app_update(state, std::move(message), {});
  }
  EXPECT_EQ(state.scheduled_input_editor->instruction, (EditorContent{"continue now", 12, 12}));

  state.scheduled_input_editor.reset();
  (void)app::app_update(state, scheduled_input::ScheduleTextAction{runtime::editor_action::Select{0, 1}}, {});
  EXPECT_FALSE(state.scheduled_input_editor) << "an action for a closed editor is dropped";
}

}  // namespace
}  // namespace velbrin::app
