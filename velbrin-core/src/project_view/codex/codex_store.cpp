/*
 * Turns the rollouts below a folder into session entries for one project. Listing gathers the
 * paths first, then tests each one's recorded working folder, and only for a match reads the id
 * and start time from the first line and a title from a user prompt. A rollout that lacks one of
 * the required facts is dropped without an error. Nothing is kept between calls, so each listing
 * reads the files again.
 */
#include "project_view/codex/codex_store.h"

#include <istream>
#include <memory>
#include <system_error>

#include "base/utf8.h"
#include "project_view/claude_code/claude_store.h"
#include "project_view/codex/codex_rollout.h"
#include "project_view/file_bytes.h"
#include "project_view/file_windows.h"
#include "project_view/transcript_text.h"
#include "project_view/utc_timestamp.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCwdLines = 12;
constexpr std::string_view kPlainSuffix = ".jsonl";
constexpr std::string_view kCompressedSuffix = ".jsonl.zst";
constexpr std::size_t kTitleHeadLines = 50;

// Exact length is required, so an empty piece from two hyphens in a row can't pass for any length
// used here.
bool is_hex(std::string_view piece, std::size_t length) {
  if (piece.size() != length) return false;
  for (char c : piece) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// Scans every line of the tail and lets a later prompt replace an earlier one, so the title is the
// most recent prompt. None when the tail can't be read or holds no prompt.
std::optional<std::string> title_from_tail(const fs::path& rollout) {
  const std::optional<std::string> tail = read_codex_tail(rollout);
  if (!tail) return std::nullopt;
  std::optional<std::string> title;
  for (std::string_view line : text_lines(*tail)) {
    if (auto prompt = codex_line_user_prompt(line)) title = std::move(prompt);
  }
  return title;
}

// The opposite order to title_from_tail: the first prompt wins. The search also ends early where
// HeadLines stops, for example at a line over its cap.
std::optional<std::string> title_from_head(const fs::path& rollout) {
  HeadLines lines(rollout);
  for (std::size_t n = 0; n < kTitleHeadLines; ++n) {
    const std::optional<std::string_view> line = lines.next();
    if (!line) return std::nullopt;
    if (auto prompt = codex_line_user_prompt(*line)) return prompt;
  }
  return std::nullopt;
}

// The folder test comes first so that a rollout of another project costs at most 12 lines of
// reading.
std::optional<SessionMeta> rollout_session(const fs::path& rollout, std::string_view project_path) {
  const std::optional<std::string> cwd = read_rollout_cwd(rollout);
  if (!cwd || !same_project_folder(*cwd, project_path)) return std::nullopt;
  std::error_code error;
  // This is the size on disk, so a ".zst" rollout reports its compressed size.
  const std::uintmax_t size = fs::file_size(rollout, error);
  if (error) return std::nullopt;
  HeadLines lines(rollout);
  const std::optional<std::string_view> first = lines.next();
  if (!first) return std::nullopt;
  // Both fields must be on the first line; a rollout whose first line lacks either, or has an
  // unparsable timestamp, is not listed.
  const std::optional<std::string> id = json_string_field(*first, "id");
  const std::optional<std::string> stamp = json_string_field(*first, "timestamp");
  if (!id || !stamp) return std::nullopt;
  const std::optional<std::int64_t> started = parse_utc_timestamp(*stamp);
  if (!started) return std::nullopt;
  SessionMeta meta;
  meta.tool = AgentKind::Codex;
  meta.id = *id;
  meta.started_at_ms = session_time_ms(*started);
  const fs::file_time_type modified = fs::last_write_time(rollout, error);
  // A missing modification time is not fatal: the start time stands in, and the session sorts as
  // if never updated.
  meta.updated_at_ms = session_time_ms(error ? *started : file_time_ms(modified));
  meta.size_bytes = size;
  // The latest prompt is preferred. The head is read only when the tail has none, as when long
  // output follows the last prompt, and the id is the last resort.
  std::optional<std::string> title = title_from_tail(rollout);
  if (!title) title = title_from_head(rollout);
  meta.title = title ? std::move(*title) : *id;
  return meta;
}

// Links to folders are followed, so each real folder is walked once: a link back up the tree
// must not walk forever.
void collect_paths_once(const fs::path& folder, std::vector<fs::path>& paths, std::set<fs::path>& visited) {
  std::error_code error;
  // The canonical path is the key, so a folder reached by two links is recognised as one. The set
  // is shared by the whole recursion; a second visit returns before anything is read.
  const fs::path real = fs::canonical(folder, error);
  if (error || !visited.insert(real).second) return;
  fs::directory_iterator entries(folder, error);
  if (error) return;
  for (const fs::directory_entry& entry : entries) {
    std::error_code type_error;
    // Testing the path follows links, so a link to a folder is descended into here, unlike in
    // collect_rollout_ids.
    if (fs::is_directory(entry.path(), type_error)) {
      collect_paths_once(entry.path(), paths, visited);
    } else if (is_listed_rollout(entry.path())) {
      paths.push_back(entry.path());
    }
  }
}

}  // namespace

bool is_listed_rollout(const fs::path& path) {
  const std::string name = path.filename().string();
  if (name.ends_with(kPlainSuffix)) return true;
  if (!name.ends_with(kCompressedSuffix)) return false;
  // Compressing leaves the plain file beside the new one until it is done; the plain one is read.
  fs::path plain = path;
  // With no argument this strips just the last extension: "a.jsonl.zst" becomes "a.jsonl".
  plain.replace_extension();
  std::error_code error;
  // When the check itself fails, exists returns false and the compressed file is listed.
  return !fs::exists(plain, error);
}

std::optional<fs::path> codex_home_dir(const std::optional<std::string>& codex_home_variable,
                                       const std::optional<fs::path>& profile_dir) {
  // A variable that is set but empty still wins over the profile folder and gives an empty path.
  if (codex_home_variable) return fs::path(*codex_home_variable);
  if (profile_dir) return *profile_dir / ".codex";
  return std::nullopt;
}

// Splits the name at hyphens and tests only the last five pieces, so hyphens in the date before
// the UUID do no harm. For "rollout-x-" and a UUID there are 7 pieces, first is 2, and pieces 2 to
// 6 must be 8, 4, 4, 4 and 12 hex digits long.
std::optional<std::string> rollout_id_from_file_name(std::string_view name) {
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  if (name.ends_with(kCompressedSuffix)) name.remove_suffix(kCompressedSuffix.size());
  if (name.ends_with(kPlainSuffix)) name.remove_suffix(kPlainSuffix.size());
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t dash = name.find('-', start);
    pieces.push_back(
        name.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  if (pieces.size() < 5) return std::nullopt;
  static constexpr std::size_t kLengths[] = {8, 4, 4, 4, 12};
  const std::size_t first = pieces.size() - 5;
  for (std::size_t i = 0; i < 5; ++i) {
    if (!is_hex(pieces[first + i], kLengths[i])) return std::nullopt;
  }
  // The pieces are views into name, so the pointer difference is the UUID's offset, and the rest
  // of name is the id with its hyphens and letter case kept.
  const std::size_t offset = static_cast<std::size_t>(pieces[first].data() - name.data());
  return std::string(name.substr(offset));
}

std::optional<std::string> read_rollout_cwd(const fs::path& rollout) {
  HeadLines lines(rollout);
  for (std::size_t n = 0; n < kCwdLines; ++n) {
    const std::optional<std::string_view> line = lines.next();
    if (!line) return std::nullopt;
    // On each line the member is tried before the tag, and the first line with either one decides.
    if (auto raw = json_raw_string_field(*line, "cwd")) return decode_json_escapes(*raw);
    const std::size_t open = line->find("<cwd>");
    if (open == std::string_view::npos) continue;
    // 5 is the length of "<cwd>". The tag sits inside a JSON string, so its text is still escaped
    // and needs decoding. A tag without its end on the same line is passed over.
    const std::size_t begin = open + 5;
    const std::size_t close = line->find("</cwd>", begin);
    if (close != std::string_view::npos) return decode_json_escapes(line->substr(begin, close - begin));
  }
  return std::nullopt;
}

bool same_project_folder(std::string_view a, std::string_view b) {
  // Only the separators map alike: Claude Code's current folder rule would also make my.app and
  // my_app one folder.
  const std::string left = claude_older_project_dir_name(a);
  const std::string right = claude_older_project_dir_name(b);
  if (left.size() != right.size()) return false;
  // Only ASCII letters fold; other bytes must match exactly. So "/Work/App" equals "\work\app",
  // but "É" differs from "é".
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (lower(left[i]) != lower(right[i])) return false;
  }
  return true;
}

void collect_rollout_ids(const fs::path& folder, std::set<std::string>& ids) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return;
  for (const fs::directory_entry& entry : entries) {
    std::error_code type_error;
    // Skipping linked folders rules out cycles, so this walk needs no record of visited folders.
    if (entry.is_directory(type_error) && !entry.is_symlink(type_error)) {
      collect_rollout_ids(entry.path(), ids);
      continue;
    }
    const std::string name = entry.path().filename().string();
    // The name is checked as UTF-8 before it is parsed, and a file whose name has no UUID at its
    // end adds nothing.
    if (!is_listed_rollout(entry.path()) || !is_valid_utf8(name)) continue;
    if (auto id = rollout_id_from_file_name(name)) ids.insert(std::move(*id));
  }
}

void collect_rollout_paths(const fs::path& folder, std::vector<fs::path>& paths) {
  std::set<fs::path> visited;
  collect_paths_once(folder, paths, visited);
}

std::optional<std::string> read_codex_tail(const fs::path& rollout) {
  return read_file_tail(rollout, kTailWindowMedium);
}

std::optional<std::string> read_codex_head(const fs::path& rollout, std::size_t bytes) {
  const std::unique_ptr<std::istream> in = open_file_bytes(rollout);
  if (!*in) return std::nullopt;
  std::string buffer(bytes, '\0');
  in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  if (in->bad()) return std::nullopt;
  // A file shorter than the request ends the read early without setting bad, so the buffer is cut
  // to what arrived.
  buffer.resize(static_cast<std::size_t>(in->gcount()));
  return utf8_lossy(buffer);
}

bool CodexSource::find_cli() const { return find_agent_cli(agent_program(AgentKind::Codex)); }

SessionList CodexSource::list_sessions(std::string_view project_path) const {
  std::vector<fs::path> paths;
  // An empty home means there is none. Without this test the path would be a relative "sessions",
  // looked up in the current folder.
  if (!home_.empty()) collect_rollout_paths(home_ / "sessions", paths);
  std::vector<SessionMeta> sessions;
  for (const fs::path& path : paths) {
    if (auto meta = rollout_session(path, project_path)) sessions.push_back(std::move(*meta));
  }
  sort_newest_first(sessions);
  return sessions;
}

CodexSource new_codex_source(const std::optional<fs::path>& home_dir) {
  // The empty path makes list_sessions return an empty list.
  return CodexSource(home_dir ? *home_dir / ".codex" : fs::path());
}

}  // namespace velbrin::project_view
