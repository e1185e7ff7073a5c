/*
 * Recognises a user's input in a rollout record by its type, and records which of the two forms it
 * came in.
 */
#include "project_view/codex/codex_user_input.h"

namespace velbrin::project_view {

std::optional<std::string> codex_message_text(const Json& message) {
  if (auto content = json_string_member(message, "content")) return content;
  if (const Json* content = json_member(message, "content"); content && content->is_array()) {
    for (const Json& part : *content) {
      // Other kinds of part, and text parts without a string "text", are passed over. The first
      // usable part is the whole result; later ones are not joined to it.
      if (!json_has_type(part, "text") && !json_has_type(part, "input_text")) continue;
      if (auto text = json_string_member(part, "text")) return text;
    }
  }
  return json_string_member(message, "text");
}

std::optional<CodexUserInput> codex_user_input(const Json& body) {
  if (json_has_type(body, "user_message")) {
    auto message = json_string_member(body, "message");
    if (!message) return std::nullopt;
    return CodexUserInput{std::move(*message), CodexInputForm::event};
  }
  if (!json_has_type(body, "item_completed")) return std::nullopt;
  const Json* item = json_member(body, "item");
  // Completed items of other kinds are not user input and give none.
  if (!item || !json_has_type(*item, "UserMessage")) return std::nullopt;
  auto text = codex_message_text(*item);
  if (!text) return std::nullopt;
  return CodexUserInput{std::move(*text), CodexInputForm::item};
}

}  // namespace velbrin::project_view
