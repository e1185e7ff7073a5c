#pragma once

// The multi-line editors' side of the application: an editor over a content the state owns, and
// the one conversion of what the editor widget reports into the application's editor action.

#include "app_runtime/editor_content.h"
#include "app_runtime/view_element.h"
#include "element/events.h"

namespace velbrin::view {

using EditorMapper = element::InlineFunction<app::AppMessage(element::EditorAction)>;

app::TextEditorAction text_editor_action(element::EditorAction action);

// An editor showing the content with its cursor and selection; callers add the mapper.
AppElement content_editor(const app::EditorContent& content);

using EditorActionMessage = app::AppMessage (*)(app::TextEditorAction);

// The scheduled input's instruction, the environment variables of the launch options or of a
// launch preset, and the test agent's request.
EditorMapper schedule_text_action_message();
EditorMapper launch_env_edited_message(EditorActionMessage make);
EditorMapper test_request_edited_message();

}  // namespace velbrin::view
