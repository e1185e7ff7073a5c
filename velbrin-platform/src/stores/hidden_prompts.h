/*
 * Holds the records of the hidden-prompt store and the calls that parse, render, load and extend
 * it. A scope and a prompt key together identify an entry, and the time decides which entries stay
 * when there are too many.
 */
#pragma once

// Common prompts the user hid, per scope (hidden_common_prompts.json, at most 512, newest
// first).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "strict_json/strict_json.h"

namespace velbrin::stores {

// Two scopes are the same only when all three texts are equal, character for character.
struct HiddenCommonPromptScope {
  std::string tool;
  std::string target;
  std::string project_path;
  friend bool operator==(const HiddenCommonPromptScope&, const HiddenCommonPromptScope&) = default;
};

struct HiddenCommonPrompt {
  HiddenCommonPromptScope scope;
  std::string prompt_key;
  std::int64_t hidden_at_ms = 0;
  friend bool operator==(const HiddenCommonPrompt&, const HiddenCommonPrompt&) = default;
};

inline constexpr std::size_t kHiddenPromptCap = 512;

strict_json::JsonResult<HiddenCommonPromptScope> read_hidden_common_prompt_scope(
    const strict_json::JsonNode& node);
strict_json::JsonResult<std::vector<HiddenCommonPrompt>> parse_hidden_common_prompts(std::string_view text);
std::optional<std::string> render_hidden_common_prompts(const std::vector<HiddenCommonPrompt>& entries);

// The result may be absent; load and hide both accept that, and hide then writes nothing.
std::optional<std::filesystem::path> hidden_common_prompts_path();
std::vector<HiddenCommonPrompt> load_hidden_common_prompts(const std::optional<std::filesystem::path>& path);
// A blank prompt key is ignored. Nothing is returned, so a caller that needs the new list must
// load it again.
void hide_common_prompt(const std::optional<std::filesystem::path>& path, const HiddenCommonPrompt& entry);

}  // namespace velbrin::stores
