/*
 * Builds a CodexRolloutHead from one read of the first line plus the file's size, and gives up
 * with none at the first fact that cannot be had.
 */
#include "project_view/codex/codex_rollout_head.h"

#include <system_error>

#include "project_view/file_windows.h"
#include "project_view/transcript_text.h"
#include "project_view/utc_timestamp.h"

namespace velbrin::project_view {

std::optional<CodexRolloutHead> read_codex_rollout_head(const std::filesystem::path& rollout) {
  HeadLines lines(rollout);
  if (!lines.is_open()) return std::nullopt;
  std::error_code error;
  // With the error_code overload a file that vanishes after the open ends in none instead of an
  // exception.
  const std::uintmax_t size = std::filesystem::file_size(rollout, error);
  if (error) return std::nullopt;
  const std::optional<std::string_view> line = lines.next();
  if (!line) return std::nullopt;
  std::optional<std::string> id = json_string_field(*line, "id");
  const std::optional<std::string> stamp = json_string_field(*line, "timestamp");
  if (!id || !stamp) return std::nullopt;
  const std::optional<std::int64_t> started = parse_utc_timestamp(*stamp);
  if (!started) return std::nullopt;
  return CodexRolloutHead{std::move(*id), rollout, read_codex_thread_origin(*line), size, *started};
}

}  // namespace velbrin::project_view
