/*
 * Reads three kinds of user state: the effort level by plain text search, the main model of a
 * project from parsed JSON, and the prompt history line by line. Projects are matched by a
 * normalized key of their path, not by the raw text. Missing or malformed input yields no value or
 * a shorter list, and the text functions touch no disk; only claude_effort_level reads a file.
 */
#include "project_view/claude_code/claude_settings.h"

#include <limits>

#include "base/saturating.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "project_view/claude_code/claude_context.h"
#include "project_view/display_text.h"
#include "project_view/file_windows.h"
#include "project_view/json_members.h"
#include "project_view/transcript_text.h"

namespace velbrin::project_view {
namespace {

// A settings file is a few kilobytes; a larger one is not read.
constexpr std::uintmax_t kSettingsFileLimit = 1 << 20;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  // Dividing first lets the overflow be seen before the product is formed; a zero `a` skips the
  // division.
  return a != 0 && b > kMax / a ? kMax : a * b;
}

std::uint64_t model_total(const Json& usage) {
  if (!usage.is_object()) return 0;
  std::uint64_t total = 0;
  for (std::string_view key :
       {"inputTokens", "outputTokens", "cacheReadInputTokens", "cacheCreationInputTokens"}) {
    const Json* value = json_member(usage, key);
    // Members that are absent, negative or fractional add nothing.
    if (value && value->is_number_unsigned()) total = saturating_add(total, value->get<std::uint64_t>());
  }
  return total;
}

bool contains_haiku(std::string_view name) {
  std::string lowered(name);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered.find("haiku") != std::string::npos;
}

struct Choice {
  std::string name;
  std::uint64_t total = 0;
};

// Whether `candidate` replaces `current`.
bool replaces(const Choice& current, const Choice& candidate) {
  // With equal totals the candidate counts as the smaller one.
  const bool candidate_smaller = candidate.total <= current.total;
  // Totals are close when the smaller is at least nine tenths of the larger. With 1,000 tokens for
  // a current name that states a size and 1,050 for a candidate that does not, 10,000 >= 9,450
  // holds and the current one stays. At 1,200 the test is 10,000 >= 10,800, which fails, so the
  // larger total wins. Two zero totals are never close, and the current one stays.
  const Choice& smaller = candidate_smaller ? candidate : current;
  const Choice& larger = candidate_smaller ? current : candidate;
  const bool close =
      saturating_mul(smaller.total, 10) >= saturating_mul(larger.total, 9) && larger.total != 0;
  if (close && explicit_context_tokens(smaller.name) && !explicit_context_tokens(larger.name)) {
    return candidate_smaller;
  }
  return candidate.total > current.total;
}

}  // namespace

// Only the first occurrence of the name is tried. The value is taken as written up to the next
// quote, with no escapes decoded, and an empty value counts as none.
std::optional<std::string> settings_effort_level(std::string_view text) {
  constexpr std::string_view kName = "\"effortLevel\"";
  const std::size_t found = text.find(kName);
  if (found == std::string_view::npos) return std::nullopt;
  std::size_t at = found + kName.size();
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at >= text.size() || text[at] != ':') return std::nullopt;
  ++at;
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  const std::size_t begin = at + 1;
  const std::size_t end = text.find('"', begin);
  if (end == std::string_view::npos || end == begin) return std::nullopt;
  return std::string(text.substr(begin, end - begin));
}

std::optional<std::string> claude_effort_level(const std::optional<std::filesystem::path>& profile_dir) {
  if (!profile_dir) return std::nullopt;
  const std::optional<std::string> text =
      read_bounded_file(*profile_dir / ".claude" / "settings.json", kSettingsFileLimit);
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  return settings_effort_level(*text);
}

std::optional<std::string> claude_project_model(std::string_view state_text, std::string_view project_path) {
  // The last argument turns parse exceptions off, so malformed text gives a discarded value
  // instead of a throw.
  const Json state = Json::parse(state_text, nullptr, false);
  const Json* projects = json_member(state, "projects");
  if (!projects || !projects->is_object()) return std::nullopt;
  const std::string wanted = path_key(project_path);
  const Json* usage = nullptr;
  for (const auto& [name, project] : projects->items()) {
    // The first entry with the same key ends the search, even when it has no usage figures.
    if (path_key(name) != wanted) continue;
    usage = json_member(project, "lastModelUsage");
    break;
  }
  if (!usage || !usage->is_object()) return std::nullopt;
  std::optional<Choice> choice;
  for (const auto& [model, figures] : usage->items()) {
    if (contains_haiku(model)) continue;
    Choice candidate{model, model_total(figures)};
    // Each model is weighed only against the best so far, so with several close totals the order
    // of the entries can matter.
    if (!choice || replaces(*choice, candidate)) choice = std::move(candidate);
  }
  if (!choice) return std::nullopt;
  return choice->name;
}

std::vector<PromptEntry> claude_prompt_history(std::string_view history_text, std::string_view project_path,
                                               bool keep_slash_commands) {
  const std::string wanted = path_compare_key(project_path);
  std::vector<PromptEntry> entries;
  for (std::string_view line : text_lines(history_text)) {
    // A cheap text test that spares a JSON parse for lines that cannot hold a prompt.
    if (!contains_text(line, "\"display\"")) continue;
    const Json record = parse_json_line(line);
    if (!record.is_object()) continue;
    const std::optional<std::string> project = json_string_member(record, "project");
    if (!project || path_compare_key(*project) != wanted) continue;
    const std::optional<std::string> display = json_string_member(record, "display");
    if (!display) continue;
    const std::string_view text = trim_unicode_white_space(*display);
    if (text.empty() || (text.front() == '/' && !keep_slash_commands)) continue;
    PromptEntry entry;
    const Json* stamp = json_member(record, "timestamp");
    // An unsigned value above the signed 64-bit maximum would change sign on conversion, so it is
    // ignored. The prompt is still listed, with the timestamp left at its default.
    if (stamp && stamp->is_number_integer() &&
        (!stamp->is_number_unsigned() ||
         stamp->get<std::uint64_t>() <=
             static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
      entry.timestamp_ms = stamp->get<std::int64_t>();
    }
    entry.text = std::string(text);
    entry.session_id = json_nonempty_member(record, "sessionId");
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace velbrin::project_view
