// Runs every line reader of the agents' session files over arbitrary text: whatever the bytes,
// a reader returns a value or nothing and never crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "project_view/claude_code/claude_context.h"
#include "project_view/claude_code/claude_store.h"
#include "project_view/claude_code/claude_transcript.h"
#include "project_view/codex/codex_rollout.h"
#include "project_view/display_text.h"
#include "project_view/utc_timestamp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velbrin::project_view;
  // The readers see text as the tail-window read hands it over: invalid UTF-8 replaced.
  const std::string text = velbrin::utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)claude_last_prompt(text);
  (void)claude_current_action(text);
  (void)claude_task_batch(text);
  (void)claude_thread_statuses(text);
  (void)claude_last_model_in_text(text);
  (void)claude_last_context_used(text);
  (void)claude_turn_state(text);
  (void)claude_ai_title(text);
  (void)claude_context_window_tokens(text);
  (void)read_codex_thread_origin(text);
  (void)codex_line_user_prompt(text);
  (void)first_codex_user_message(text);
  (void)last_codex_tool_action(text);
  (void)codex_token_usage_in_text(text);
  (void)codex_thread_settings_in_text(text);
  (void)codex_thread_status_from_text(text);
  (void)codex_prompt_history(text, true);
  (void)decode_json_escapes(text);
  (void)parse_utc_timestamp(text);
  (void)prompt_preview(text);
  (void)short_label(text);
  (void)path_compare_key(text);
  return 0;
}
