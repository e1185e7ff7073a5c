/*
 * Translates the toolkit's editor actions into the application's own and wraps them in the message
 * of the field concerned.
 */
#include "app/editor_mappers.h"

#include <utility>

#include "app/message_families.h"

namespace velbrin::view {

app::TextEditorAction text_editor_action(element::EditorAction action) {
  using Kind = element::EditorAction::Kind;
  // There is no default case, so compilers can warn when a new kind is left out. The return after
  // the switch covers values outside the enumerators.
  switch (action.kind) {
    case Kind::edit:
      // Only an edit carries text, which is moved out of the action.
      return app::editor_action::Edit{std::move(action.text), action.cursor, action.anchor};
    case Kind::select:
      return app::editor_action::Select{action.cursor, action.anchor};
    case Kind::scroll:
      return app::editor_action::Scroll{action.scroll_lines};
  }
  return app::editor_action::Scroll{};
}

AppElement content_editor(const app::EditorContent& content) {
  return ui::text_editor(content.text).selection(content.cursor, content.anchor);
}

EditorMapper schedule_text_action_message() {
  return [](element::EditorAction action) -> app::AppMessage {
    return app::ScheduleTextAction{text_editor_action(std::move(action))};
  };
}

// The caller supplies the message factory, which is copied into the mapper and so need not outlive
// this call.
EditorMapper launch_env_edited_message(EditorActionMessage make) {
  return [make](element::EditorAction action) -> app::AppMessage {
    return make(text_editor_action(std::move(action)));
  };
}

EditorMapper test_request_edited_message() {
  return [](element::EditorAction action) -> app::AppMessage {
    return app::TestRequestEdited{text_editor_action(std::move(action))};
  };
}

}  // namespace velbrin::view
