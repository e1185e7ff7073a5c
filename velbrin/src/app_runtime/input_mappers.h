#pragma once

// What the views' inputs hand back, as the application message of their field: the mapper types
// (a text input's new text, a pick list's chosen option, a switch's new state, an editor's action),
// the one conversion of the editor widget's report into the application's editor action, and the
// lookup a labelled pick list maps through. Each feature builds its own mappers over these.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app_runtime/app_message.h"
#include "app_runtime/editor_content.h"
#include "app_runtime/view_element.h"
#include "element/events.h"
#include "element/inline_function.h"

namespace velbrin::view {

using TextMapper = element::InlineFunction<app::AppMessage(std::string)>;
using ChoiceMapper = element::InlineFunction<app::AppMessage(std::size_t)>;
using SwitchMapper = element::InlineFunction<app::AppMessage(bool)>;
using EditorMapper = element::InlineFunction<app::AppMessage(element::EditorAction)>;

app::TextEditorAction text_editor_action(element::EditorAction action);

// An editor showing the content with its cursor and selection; callers add the mapper.
AppElement content_editor(const app::EditorContent& content);

// The value paired with the first label equal to `label`, looking only where both lists have
// an entry; none without a match.
std::optional<std::string> value_for_label(const std::vector<std::string>& labels,
                                           const std::vector<std::string>& values, const std::string& label);

}  // namespace velbrin::view
