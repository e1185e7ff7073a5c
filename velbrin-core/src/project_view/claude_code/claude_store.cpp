/*
 * Maps a project path to its transcript folder, and the transcripts in it to a session list with
 * times and titles. Folder lookup tries the cut form of a long name, then the current naming, then
 * the older one. Titles come from raw line searches rather than full JSON parsing: the last prompt
 * near the end of a transcript, else the first one near its start, else the session id. The naming
 * functions are pure text, while lookup and listing read the disk on every call and keep no cache.
 */
#include "project_view/claude_code/claude_store.h"

#include <algorithm>
#include <array>
#include <system_error>

#include <fmt/format.h>

#include "base/parallel_for.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "project_view/display_text.h"
#include "project_view/file_windows.h"
#include "project_view/transcript_text.h"
#include "project_view/utc_timestamp.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStartTimeLines = 5;
constexpr std::size_t kFirstPromptLines = 50;
// Claude Code cuts a project folder name longer than this.
constexpr std::size_t kFolderNameLimit = 200;

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The markers are matched as raw bytes without spaces, so only compactly written JSON is
// recognised.
bool is_user_record(std::string_view line) {
  return contains(line, R"("type":"human")") || contains(line, R"("role":"user")");
}

bool is_tool_output(std::string_view line) {
  return contains(line, "tool_result") || contains(line, R"("toolUseResult")");
}

// A leading slash marks a command, which makes a poor title, so such text is refused along with
// empty text.
bool is_accepted_prompt(const std::string& value) { return !value.empty() && value.front() != '/'; }

// "display" when the record has one (accepted or not), else "content".
std::optional<std::string> user_record_prompt(std::string_view line) {
  std::optional<std::string> value = json_string_field(line, "display");
  if (!value) value = json_string_field(line, "content");
  if (!value || !is_accepted_prompt(*value)) return std::nullopt;
  return prompt_preview(*value);
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool is_folder(const fs::directory_entry& entry) {
  std::error_code error;
  // is_directory follows links, so the second test is what keeps a link to a directory out.
  return entry.is_directory(error) && !entry.is_symlink(error);
}

// The first folder, in listing order, whose name matches `wanted` with ASCII letters folded.
std::optional<fs::path> find_named_folder(const fs::path& projects_dir, std::string_view wanted) {
  std::error_code error;
  fs::directory_iterator entries(projects_dir, error);
  if (error) return std::nullopt;
  for (const fs::directory_entry& entry : entries) {
    if (!is_folder(entry)) continue;
    if (ascii_equal_ignoring_case(utf8_lossy(entry.path().filename().string()), wanted)) return entry.path();
  }
  return std::nullopt;
}

bool is_ascii_alphanumeric(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// Whether one of the folder's transcripts records `working_dir` as its cwd near its start.
bool records_cwd(const fs::path& folder, std::string_view working_dir) {
  // The wanted path is put into its escaped JSON form once, so that each line needs only a text
  // search and no parse.
  const std::string wanted = claude_recorded_cwd_text(working_dir);
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return false;
  for (const fs::directory_entry& entry : entries) {
    if (entry.path().extension() != ".jsonl") continue;
    HeadLines lines(entry.path());
    // The limit applies to each transcript, so one without a match costs a bounded number of lines
    // before the next is tried.
    for (std::size_t n = 0; n < kClaudeCwdLines; ++n) {
      const std::optional<std::string_view> line = lines.next();
      if (!line) break;
      if (contains_text(*line, wanted)) return true;
    }
  }
  return false;
}

// A cut name ends in a hash of the path that is not ours to recompute: the folder is the one
// with the cut name's prefix whose transcripts were recorded in the project's folder.
std::optional<fs::path> find_cut_folder(const fs::path& projects_dir, std::string_view working_dir) {
  const std::optional<std::string> prefix = claude_cut_folder_prefix(working_dir);
  // Names within the limit leave here, before any directory is listed.
  if (!prefix) return std::nullopt;
  std::error_code error;
  fs::directory_iterator entries(projects_dir, error);
  if (error) return std::nullopt;
  for (const fs::directory_entry& entry : entries) {
    if (!is_folder(entry)) continue;
    const std::string name = utf8_lossy(entry.path().filename().string());
    // At least one character must follow the prefix, and the next tests want that rest to be
    // purely alphanumeric. This sorts out unrelated folders cheaply before records_cwd opens any
    // transcript.
    if (name.size() <= prefix->size()) continue;
    if (!ascii_equal_ignoring_case(std::string_view(name).substr(0, prefix->size()), *prefix)) continue;
    if (!is_ascii_alphanumeric(std::string_view(name).substr(prefix->size()))) continue;
    if (records_cwd(entry.path(), working_dir)) return entry.path();
  }
  return std::nullopt;
}

// Older versions named the folder differently; a project kept from then is still found.
std::optional<fs::path> find_project_folder(const fs::path& projects_dir, std::string_view project_path) {
  // The cut form goes first because it is checked against the recorded path, while the two lookups
  // below trust the name alone.
  if (auto folder = find_cut_folder(projects_dir, project_path)) return folder;
  if (auto folder = find_named_folder(projects_dir, claude_project_dir_name(project_path))) return folder;
  return find_named_folder(projects_dir, claude_older_project_dir_name(project_path));
}

std::optional<std::int64_t> head_start_time(const fs::path& transcript) {
  HeadLines lines(transcript);
  for (std::size_t n = 0; n < kStartTimeLines; ++n) {
    const std::optional<std::string_view> line = lines.next();
    if (!line) return std::nullopt;
    if (auto time = line_timestamp(*line)) return time;
  }
  return std::nullopt;
}

// The prompt a line of transcript text gives, if any.
std::optional<std::string> line_prompt(std::string_view line) {
  // Must come before the user test: tool results can carry the user role too, and their content
  // would be taken for a prompt.
  if (is_tool_output(line)) return std::nullopt;
  if (contains(line, R"("type":"last-prompt")")) {
    std::optional<std::string> value = json_string_field(line, "lastPrompt");
    if (!value || !is_accepted_prompt(*value)) return std::nullopt;
    return prompt_preview(*value);
  }
  if (!is_user_record(line)) return std::nullopt;
  return user_record_prompt(line);
}

}  // namespace

// Keeps ASCII letters and digits and turns everything else into dashes, so "C:\my app" becomes
// "C--my-app". Different paths can share a name: "/a/b.c" and "/a/b/c" both give "-a-b-c".
std::string claude_project_dir_name(std::string_view working_dir) {
  std::string name;
  name.reserve(working_dir.size());
  for (std::size_t at = 0; at < working_dir.size();) {
    // Moves `at` past the character it returns; the loop has no other step.
    const char32_t c = next_utf8_character(working_dir, at);
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (kept) {
      name += static_cast<char>(c);
      continue;
    }
    // The name is made from the path's UTF-16 units: a character beyond U+FFFF takes two.
    name += c > 0xFFFF ? "--" : "-";
  }
  return name;
}

// Replaces only the separators and the colon, so "/a/b.c" gives "-a-b.c" here but "-a-b-c" in the
// current form.
std::string claude_older_project_dir_name(std::string_view working_dir) {
  std::string name(working_dir);
  for (char& c : name) {
    if (c == '/' || c == ':' || c == '\\') c = '-';
  }
  return name;
}

std::optional<std::string> claude_cut_folder_prefix(std::string_view working_dir) {
  std::string name = claude_project_dir_name(working_dir);
  // A name of exactly 200 characters is left whole. One of 230 becomes its first 200 plus a dash,
  // 201 in all. The name is pure ASCII by now, so the cut cannot split a character.
  if (name.size() <= kFolderNameLimit) return std::nullopt;
  name.resize(kFolderNameLimit);
  name += '-';
  return name;
}

// Builds the member as it stands in a transcript line: C:\a becomes "cwd":"C:\\a". The closing
// quote is part of the text, so /a/b does not match a record of /a/bc.
std::string claude_recorded_cwd_text(std::string_view working_dir) {
  std::string text = R"("cwd":")";
  for (const char c : working_dir) {
    switch (c) {
      case '"':
        text += R"(\")";
        break;
      case '\\':
        text += R"(\\)";
        break;
      case '\b':
        text += R"(\b)";
        break;
      case '\f':
        text += R"(\f)";
        break;
      case '\n':
        text += R"(\n)";
        break;
      case '\r':
        text += R"(\r)";
        break;
      case '\t':
        text += R"(\t)";
        break;
      default:
        // Where char is signed, the bytes of non-ASCII characters are negative and would pass as
        // control characters without the cast.
        if (static_cast<unsigned char>(c) < 0x20) {
          text += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
        } else {
          text += c;
        }
    }
  }
  return text + '"';
}

// Unlike find_project_folder it gives a path in every case: when no folder exists, it is the one
// the current naming would use. The two plain names are tested as spelled, with no folding of
// letter case by this code.
fs::path claude_project_folder(const fs::path& projects_dir, std::string_view working_dir) {
  if (auto folder = find_cut_folder(projects_dir, working_dir)) return *folder;
  const fs::path current = projects_dir / claude_project_dir_name(working_dir);
  std::error_code error;
  if (fs::is_directory(current, error)) return current;
  const fs::path older = projects_dir / claude_older_project_dir_name(working_dir);
  if (fs::is_directory(older, error)) return older;
  return current;
}

// Only composes the path; whether the transcript exists is left to the caller.
fs::path claude_transcript_file(const fs::path& claude_dir, std::string_view working_dir,
                                std::string_view session_id) {
  return claude_project_folder(claude_dir / "projects", working_dir) / (std::string(session_id) + ".jsonl");
}

std::optional<std::string> claude_last_prompt(std::string_view text) {
  // Only lines holding one of the record markers can give a prompt; finding the markers in the
  // whole text is much cheaper than testing every line of a large window.
  static constexpr std::string_view kMarkers[] = {R"("type":"human")", R"("role":"user")",
                                                  R"("type":"last-prompt")"};
  // Holds the next position of each marker, or npos once that marker has run out.
  std::array<std::size_t, std::size(kMarkers)> next{};
  for (std::size_t i = 0; i < next.size(); ++i) next[i] = find_text(text, kMarkers[i]);
  std::optional<std::string> candidate;
  while (true) {
    // npos is the largest size_t, so the minimum is npos only when all markers have run out.
    const std::size_t hit = *std::min_element(next.begin(), next.end());
    if (hit == std::string_view::npos) return candidate;
    const std::string_view line = line_around(text, hit);
    // Hits come in text order, so a later prompt replaces an earlier one. A line that gives none
    // leaves the candidate as it was.
    if (auto prompt = line_prompt(line)) candidate = std::move(prompt);
    const std::size_t after = static_cast<std::size_t>(line.data() - text.data()) + line.size() + 1;
    for (std::size_t i = 0; i < next.size(); ++i) {
      // Moves on each marker that lies within the line just handled, so a line holding two markers
      // is read once. Markers already further on keep their position and are not searched for
      // again.
      if (next[i] != std::string_view::npos && next[i] < after) next[i] = find_text(text, kMarkers[i], after);
    }
  }
}

std::optional<std::string> claude_tail_prompt(const fs::path& transcript) {
  TailWindows tail(transcript);
  return claude_tail_prompt(tail);
}

std::optional<std::string> claude_tail_prompt(TailWindows& transcript) {
  // The same search that works on a whole text is applied to windows of the transcript, so a
  // prompt can be found without reading a large file from its start.
  return transcript.first(kStandardTailWindows, claude_last_prompt);
}

std::optional<std::string> claude_first_prompt(const fs::path& transcript) {
  HeadLines lines(transcript);
  for (std::size_t n = 0; n < kFirstPromptLines; ++n) {
    const std::optional<std::string_view> line = lines.next();
    if (!line) return std::nullopt;
    if (!is_user_record(*line)) continue;
    // A user record with no accepted prompt, such as a slash command, does not end the search; the
    // line limit does.
    if (auto prompt = user_record_prompt(*line)) return prompt;
  }
  return std::nullopt;
}

bool ClaudeCodeSource::find_cli() const { return find_agent_cli(agent_program(AgentKind::ClaudeCode)); }

namespace {

constexpr std::size_t kListingThreads = 8;

// One transcript's entry of the list; none when the file went away or cannot be examined.
std::optional<SessionMeta> transcript_session(const fs::path& path) {
  std::error_code meta_error;
  const fs::file_status status = fs::status(path, meta_error);
  if (meta_error) return std::nullopt;
  // file_size has no portable meaning for a directory or another special file, so the size is
  // given as 0 there.
  const std::uintmax_t size = fs::is_regular_file(status) ? fs::file_size(path, meta_error) : 0;
  const fs::file_time_type modified = fs::last_write_time(path, meta_error);
  if (meta_error) return std::nullopt;
  SessionMeta meta;
  meta.tool = AgentKind::ClaudeCode;
  meta.id = utf8_lossy(path.stem().string());
  meta.updated_at_ms = session_time_ms(file_time_ms(modified));
  const std::optional<std::int64_t> started = head_start_time(path);
  // Without a timestamp in the first lines, the session counts as started when it was last
  // changed.
  meta.started_at_ms = started ? session_time_ms(*started) : meta.updated_at_ms;
  std::optional<std::string> title = claude_tail_prompt(path);
  if (!title) title = claude_first_prompt(path);
  meta.title = title ? std::move(*title) : meta.id;
  meta.size_bytes = size;
  return meta;
}

}  // namespace

// An empty store path and a project without a folder both report ToolNotAvailable. Io is kept for
// a folder that was found but cannot be listed. A folder without transcripts is a success with an
// empty list.
SessionList ClaudeCodeSource::list_sessions(std::string_view project_path) const {
  if (projects_dir_.empty()) return fail(SessionSourceError{source_error::ToolNotAvailable{}});
  const std::optional<fs::path> folder = find_project_folder(projects_dir_, project_path);
  if (!folder) return fail(SessionSourceError{source_error::ToolNotAvailable{}});
  std::error_code error;
  fs::directory_iterator entries(*folder, error);
  if (error) {
    return fail(SessionSourceError{source_error::Io{io_error_from_errno(error.value(), folder->string())}});
  }
  std::vector<fs::path> transcripts;
  for (const fs::directory_entry& entry : entries) {
    if (entry.path().extension() == ".jsonl") transcripts.push_back(entry.path());
  }
  // Each transcript costs a few small reads: on a project with thousands of them the list waits
  // on the disk far more than it computes, so the reads are spread over a few threads.
  std::vector<std::optional<SessionMeta>> found(transcripts.size());
  // Each call writes only the slot of its own index, so the threads need no lock. The vector must
  // not be resized meanwhile, and all calls must be done before the slots are read below.
  parallel_for(transcripts.size(), kListingThreads,
               [&](std::size_t i) { found[i] = transcript_session(transcripts[i]); });
  std::vector<SessionMeta> sessions;
  for (auto& meta : found) {
    if (meta) sessions.push_back(std::move(*meta));
  }
  sort_newest_first(sessions);
  return sessions;
}

// Without a home folder the source gets an empty path, which list_sessions turns into
// ToolNotAvailable.
ClaudeCodeSource new_claude_code_source(const std::optional<fs::path>& home_dir) {
  return ClaudeCodeSource(home_dir ? *home_dir / ".claude" / "projects" : fs::path());
}

}  // namespace velbrin::project_view
