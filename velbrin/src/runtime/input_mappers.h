#pragma once

// What the views' inputs hand back, as the application message of their field: the mapper types
// (a text input's new text, a pick list's chosen option, a switch's new state, an editor's action),
// the one conversion of the editor widget's report into the application's editor action, and the
// lookup a labelled pick list maps through. Each feature builds its own mappers over these.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "element/events.h"
#include "element/inline_function.h"
#include "runtime/app_message.h"
#include "runtime/editor_content.h"
#include "runtime/view_element.h"

namespace velbrin::runtime {

using TextMapper = element::InlineFunction<AppMessage(std::string)>;
using ChoiceMapper = element::InlineFunction<AppMessage(std::size_t)>;
using SwitchMapper = element::InlineFunction<AppMessage(bool)>;
using EditorMapper = element::InlineFunction<AppMessage(element::EditorAction)>;

TextEditorAction text_editor_action(element::EditorAction action);

// An editor showing the content with its cursor and selection; callers add the mapper.
AppElement content_editor(const EditorContent& content);

// The value paired with the first label equal to `label`, looking only where both lists have
// an entry; none without a match.
std::optional<std::string> value_for_label(const std::vector<std::string>& labels,
                                           const std::vector<std::string>& values, const std::string& label);

}  // namespace velbrin::runtime
