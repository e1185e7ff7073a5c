/*
 * Stores a session's id and working folder as short key=value text, one file for each session key.
 * Loading and saving both pass through session_file_path, which turns the key into a file name or
 * refuses it. Failures end in a log line and an empty state or an unchanged flow for the caller,
 * never in a returned error.
 */
#include "stores/session_state.h"

#include "app_paths/app_paths.h"
#include "base/log.h"
#include "base/unicode_text.h"
#include "stores/store_file.h"

namespace velbrin::stores {
namespace fs = std::filesystem;

std::string render_session_state(const SessionState& state) {
  std::string text;
  if (!state.id.empty()) text += "id=" + state.id + "\n";
  if (!state.cwd.empty()) text += "cwd=" + state.cwd + "\n";
  return text;
}

// Reads leniently: unknown keys and lines without "=" are skipped, and a repeated key takes its
// last value.
SessionState parse_session_state(std::string_view text) {
  SessionState state;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line without a line break this moves start past the end, which stops the loop.
    start = end + 1;
    // Trailing white space goes (a carriage return with it); leading white space stays.
    const std::string_view trimmed = trim_unicode_white_space(line, MalformedUtf8::not_white_space);
    if (!trimmed.empty()) {
      // Counts on trimmed being a view into line, so the pointer difference is the length of the
      // leading white space. For " id=a" plus a carriage return it is 1, and 1 + 4 keeps " id=a";
      // the key is then " id" and does not match.
      line = line.substr(0, static_cast<std::size_t>(trimmed.data() - line.data()) + trimmed.size());
    } else {
      line = {};
    }
    // Splits at the first "=", so a value may itself contain more of them.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    if (key == "id") state.id = std::string(line.substr(equals + 1));
    if (key == "cwd") state.cwd = std::string(line.substr(equals + 1));
  }
  return state;
}

std::optional<fs::path> session_state_dir() {
  ensure_app_paths();
  const auto& data_dir = app_paths().data_dir;
  if (!data_dir) return std::nullopt;
  fs::path folder = *data_dir / "sessions";
  create_store_folder(folder, "session");
  return folder;
}

std::optional<fs::path> session_file_path(const std::optional<fs::path>& folder, std::string_view key) {
  if (!folder || key.empty()) return std::nullopt;
  // Without dots and separators in the key, the file stays directly inside the folder. Upper-case
  // letters are refused too, not converted.
  for (char c : key) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return std::nullopt;
  }
  return *folder / (std::string(key) + ".txt");
}

SessionState load_session_state(const std::optional<fs::path>& folder, std::string_view key) {
  auto path = session_file_path(folder, key);
  if (!path) return {};
  auto text = read_text_file(*path);
  if (!text) {
    log::info(log::kPlatform, "session load failed for {} at {}: {}", key, path->string(),
              text.error().message);
    return {};
  }
  // A file that does not exist is no error: it gives an empty state without a log line.
  return *text ? parse_session_state(**text) : SessionState{};
}

void save_session_state(const std::optional<fs::path>& folder, std::string_view key,
                        const SessionState& state) {
  // An empty id leaves an existing file as it is; it does not clear it.
  if (state.id.empty()) return;
  auto path = session_file_path(folder, key);
  if (!path) return;
  // The file is tolerant text: anything UTF-8 loads, so only unreadable content is kept aside.
  auto written =
      replace_store_file(*path, render_session_state(state), [](std::string_view) { return true; });
  if (!written) log::info(log::kPlatform, "session save failed for {}: {}", key, written.error().message);
}

}  // namespace velbrin::stores
