/*
 * Reads rollout text, one JSON record per line, for prompts, tool actions, token usage, thread
 * settings, and a thread's origin and status. Through record_body a record's data comes from its
 * payload when it has one, else from the line itself. Readers of the latest value either walk back
 * from the end and stop at the first hit, or go forward and overwrite.
 * codex_thread_status_from_text combines several of them over one text. References from the
 * helpers point into the parsed line, which must stay alive while they are used.
 */
#include "project_view/codex/codex_rollout.h"

#include <limits>

#include "base/unicode_text.h"
#include "project_view/codex/codex_user_input.h"
#include "project_view/display_text.h"
#include "project_view/json_members.h"
#include "project_view/transcript_text.h"
#include "project_view/utc_timestamp.h"

namespace velbrin::project_view {
namespace {

// User text that starts with this tag is context and not a typed prompt; codex_line_user_prompt
// and codex_prompt_history pass over it.
constexpr std::string_view kEnvironmentContext = "<environment_context>";

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The line's "payload" when it has one, else the line itself.
const Json& record_body(const Json& line) {
  const Json* payload = json_member(line, "payload");
  return payload ? *payload : line;
}

// A payload object of one of the turn record types.
std::optional<std::string> payload_type(const Json& line) {
  const Json* payload = json_member(line, "payload");
  if (!payload || !payload->is_object()) return std::nullopt;
  return json_string_member(*payload, "type");
}

// Cheap test before a line is parsed.
bool may_hold_user_message(std::string_view line) {
  return contains(line, "user_message") || contains(line, "UserMessage");
}

// The cheap text test comes first so that lines without a user message are never parsed. Blank
// text and slash commands give none, which makes the callers go on to the next line.
std::optional<std::string> user_message_prompt(std::string_view line) {
  if (!may_hold_user_message(line)) return std::nullopt;
  const Json parsed = parse_json_line(line);
  const std::optional<CodexUserInput> input = codex_user_input(record_body(parsed));
  if (!input) return std::nullopt;
  const std::string_view trimmed = trim_unicode_white_space(input->text);
  if (trimmed.empty() || trimmed.front() == '/') return std::nullopt;
  return prompt_preview(trimmed);
}

std::optional<std::string> run_detail(const Json& args) {
  std::optional<std::string> command = json_string_member(args, "command");
  if (!command) command = json_string_member(args, "cmd");
  if (!command) return std::nullopt;
  return short_whitespace_preview(*command);
}

// Shows the first step in progress, else the first step of the plan. With statuses completed,
// in_progress, pending the second step is chosen; with none in progress, the first. An empty plan
// is refused before front() is called, which needs an element.
std::optional<std::string> plan_detail(const Json& args) {
  const Json* plan = json_member(args, "plan");
  if (!plan || !plan->is_array() || plan->empty()) return std::nullopt;
  const Json* chosen = &plan->front();
  for (const Json& item : *plan) {
    if (json_string_member(item, "status") == "in_progress") {
      chosen = &item;
      break;
    }
  }
  const std::optional<std::string> step = json_string_member(*chosen, "step");
  if (!step) return std::nullopt;
  return short_whitespace_preview(*step);
}

std::optional<std::string> first_string_detail(const Json& args) {
  const std::optional<std::string> text = json_first_string_member(args);
  if (!text) return std::nullopt;
  return short_whitespace_preview(*text);
}

std::string tool_action(const std::string& name, const Json& args) {
  struct Named {
    std::string_view name;
    std::string_view label;
  };
  static constexpr Named kAgentTools[] = {
      {"spawn_agent", "Spawn"}, {"wait_agent", "Wait"}, {"send_input", "Input"}, {"close_agent", "Close"}};
  // The tool's own name is the label unless a branch below replaces it, so an unknown tool is
  // still shown.
  std::string label = name;
  std::optional<std::string> detail;
  if (name == "exec_command" || name == "shell_command") {
    label = "Run";
    detail = run_detail(args);
  } else if (name == "view_image") {
    label = "View";
    if (auto path = json_string_member(args, "path")) detail = std::string(path_last_component(*path));
  } else if (name == "update_plan") {
    label = "Plan";
    detail = plan_detail(args);
  } else {
    // Agent tools only get a shorter label; they and unknown tools alike take the first string
    // argument as the detail.
    for (const Named& tool : kAgentTools) {
      if (tool.name == name) label = tool.label;
    }
    detail = first_string_detail(args);
  }
  if (!detail || detail->empty()) return label;
  return label + " \u00b7 " + *detail;
}

// Tries the nickname, the last path segment, the role and then "Agent". The path /root/review/
// gives "review", while /root gives no name and leads on to the role.
std::string thread_name(const CodexThreadSpawn& spawn) {
  if (spawn.agent_nickname) return *spawn.agent_nickname;
  if (spawn.agent_path) {
    std::string_view path = *spawn.agent_path;
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    const std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!segment.empty() && segment != "root") return std::string(segment);
  }
  if (spawn.agent_role) return *spawn.agent_role;
  return "Agent";
}

}  // namespace

// Searches the text without parsing it, so it also works on a line that is not complete JSON. It
// takes the first match at whatever depth, needs the colon and quote to follow the key directly,
// and returns the value with its escapes still in place.
std::optional<std::string> json_raw_string_field(std::string_view text, std::string_view key) {
  std::string pattern;
  pattern.append("\"").append(key).append("\":\"");
  const std::size_t found = text.find(pattern);
  if (found == std::string_view::npos) return std::nullopt;
  const std::size_t begin = found + pattern.size();
  for (std::size_t at = begin; at < text.size(); ++at) {
    if (text[at] == '\\') {
      // Steps over the escaped character so that an escaped quote does not end the value: a\"b is
      // returned whole.
      ++at;
    } else if (text[at] == '"') {
      return std::string(text.substr(begin, at - begin));
    }
  }
  // Reached when the closing quote is missing; a value cut short is not returned.
  return std::nullopt;
}

std::string decode_json_escapes(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A lone backslash at the very end has nothing to escape and is kept as it is.
    if (text[at] != '\\' || at + 1 == text.size()) {
      decoded.push_back(text[at]);
      continue;
    }
    const char next = text[++at];
    decoded.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next);
  }
  return decoded;
}

// Collects the thread source and, only when a parent thread id is found, the spawn facts.
// codex_thread_status_from_text relies on this to recognise the line that describes a spawned
// thread.
CodexThreadOrigin read_codex_thread_origin(std::string_view line) {
  CodexThreadOrigin origin;
  const Json parsed = parse_json_line(line);
  // A line that does not parse can still give its thread source through the raw search, but no
  // spawn facts.
  if (parsed.is_discarded()) {
    if (auto raw = json_raw_string_field(line, "thread_source"))
      origin.thread_source = decode_json_escapes(*raw);
    return origin;
  }
  const Json& body = record_body(parsed);
  if (!body.is_object()) return origin;
  origin.thread_source = json_string_member(body, "thread_source");
  const Json* source = json_member(body, "source");
  const Json* subagent = source ? json_member(*source, "subagent") : nullptr;
  const Json* spawn = subagent ? json_member(*subagent, "thread_spawn") : nullptr;
  // A "thread_spawn" that is not an object is treated as absent, so the parent id may still come
  // from the body.
  if (spawn && !spawn->is_object()) spawn = nullptr;
  std::optional<std::string> parent = spawn ? json_nonempty_member(*spawn, "parent_thread_id") : std::nullopt;
  // The body's parent id is used only when the spawn object has no such member at all. If the
  // spawn object holds an empty one and the body holds "p1", the result is no parent and so no
  // spawn facts.
  if (!parent && !(spawn && json_member(*spawn, "parent_thread_id"))) {
    parent = json_nonempty_member(body, "parent_thread_id");
  }
  if (parent) {
    CodexThreadSpawn facts;
    facts.parent_thread_id = std::move(*parent);
    if (spawn) {
      const Json* depth = json_member(*spawn, "depth");
      // A negative, fractional or over-wide depth is ignored and the default stays, so the cast
      // below cannot change the value.
      if (depth && depth->is_number_unsigned() &&
          depth->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
        facts.depth = static_cast<std::uint32_t>(depth->get<std::uint64_t>());
      }
      facts.agent_path = json_nonempty_member(*spawn, "agent_path");
      facts.agent_nickname = json_nonempty_member(*spawn, "agent_nickname");
      facts.agent_role = json_nonempty_member(*spawn, "agent_role");
    }
    origin.spawn = std::move(facts);
  }
  // Set last because a "subagent" member overrides the recorded thread source, even when no parent
  // id was found.
  if (subagent) origin.thread_source = "subagent";
  return origin;
}

std::optional<std::string> first_codex_user_message(std::string_view text) {
  for (std::string_view line : text_lines(text)) {
    if (auto prompt = user_message_prompt(line)) return prompt;
  }
  return std::nullopt;
}

std::optional<std::string> last_codex_user_message(std::string_view text) {
  const std::vector<std::string_view> lines = text_lines(text);
  // Starting from the end means older lines are not parsed once a prompt is found.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (auto prompt = user_message_prompt(*line)) return prompt;
  }
  return std::nullopt;
}

// Accepts two record forms: a user message as read by first_codex_user_message, then a message
// whose role is "user", either nested under "message" or as the body itself. The second form does
// not filter out text starting with a slash.
std::optional<std::string> codex_line_user_prompt(std::string_view line) {
  if (auto prompt = first_codex_user_message(line)) return prompt;
  const Json parsed = parse_json_line(line);
  const Json& body = record_body(parsed);
  const Json* nested = json_member(body, "message");
  const Json& message = nested && nested->is_object() ? *nested : body;
  if (json_string_member(message, "role") != "user") return std::nullopt;
  const std::optional<std::string> text = codex_message_text(message);
  if (!text) return std::nullopt;
  const std::string_view trimmed = trim_unicode_white_space(*text);
  if (trimmed.empty() || trimmed.starts_with(kEnvironmentContext)) return std::nullopt;
  return prompt_preview(trimmed);
}

std::optional<std::string> last_codex_tool_action(std::string_view text) {
  std::optional<std::string> action;
  for (std::string_view line : text_lines(text)) {
    const Json parsed = parse_json_line(line);
    const Json& body = record_body(parsed);
    if (!json_has_type(body, "function_call")) continue;
    const std::optional<std::string> name = json_nonempty_member(body, "name");
    if (!name) continue;
    const std::optional<std::string> arguments = json_string_member(body, "arguments");
    // The arguments are a JSON document held inside a string, so they need a parse of their own.
    const Json args = arguments ? parse_json_line(*arguments) : Json();
    // Arguments that are missing or do not parse become a null value, so the call still counts as
    // the latest action and is shown at least by its label.
    action = tool_action(*name, args.is_discarded() ? Json() : args);
  }
  return action;
}

std::optional<CodexTokenUsage> codex_token_usage_in_text(std::string_view text) {
  constexpr std::string_view kLastUsage = "\"last_token_usage\"";
  const std::vector<std::string_view> lines = text_lines(text);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const std::size_t last = line->find(kLastUsage);
    if (last == std::string_view::npos || !contains(*line, "\"token_count\"")) continue;
    // The search starts at the last usage, so a running total earlier in the line is not picked
    // up: a line with total_tokens 900 before that point and 120 after it gives 120. The context
    // window is looked up in the whole line, as it may stand on either side.
    const std::optional<std::uint64_t> used = json_u64_field(line->substr(last), "total_tokens");
    const std::optional<std::uint64_t> window = json_u64_field(*line, "model_context_window");
    // A line with a missing number or a zero window is passed over for an older one, so callers
    // can divide by the window.
    if (used && window && *window != 0) return CodexTokenUsage{*used, *window};
  }
  return std::nullopt;
}

// The newest record that names a model or an effort supplies both values; they are never merged
// from two records, so one of them may be unset.
std::optional<CodexThreadSettings> codex_thread_settings_in_text(std::string_view text) {
  const std::vector<std::string_view> lines = text_lines(text);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const Json parsed = parse_json_line(*line);
    const Json* settings = nullptr;
    if (json_has_type(parsed, "event_msg") && payload_type(parsed) == "thread_settings_applied") {
      // The payload can be dereferenced here because payload_type gives a type only when the
      // payload exists and is an object.
      settings = json_member(*json_member(parsed, "payload"), "thread_settings");
    } else if (json_has_type(parsed, "turn_context")) {
      settings = json_member(parsed, "payload");
    }
    if (!settings || !settings->is_object()) continue;
    CodexThreadSettings found;
    found.model = json_string_member(*settings, "model");
    // The presence of "effort" decides, not its type: if it is there but not a string,
    // "reasoning_effort" is not consulted.
    found.effort = json_member(*settings, "effort") ? json_string_member(*settings, "effort")
                                                    : json_string_member(*settings, "reasoning_effort");
    if (found.model || found.effort) return found;
  }
  return std::nullopt;
}

// Works in two passes: the first finds the line with the spawn facts, which also supplies id and
// start time, and the second replays the turn records for the state. Text without spawn facts, or
// whose spawn line has no id, gives none.
std::optional<AgentThreadStatus> codex_thread_status_from_text(std::string_view text) {
  const std::vector<std::string_view> lines = text_lines(text);
  std::optional<CodexThreadSpawn> spawn;
  std::string_view session_line;
  for (std::string_view line : lines) {
    if (auto origin = read_codex_thread_origin(line); origin.spawn) {
      spawn = std::move(origin.spawn);
      session_line = line;
      break;
    }
  }
  if (!spawn) return std::nullopt;
  AgentThreadStatus status;
  const std::optional<std::string> id = json_string_field(session_line, "id");
  if (!id) return std::nullopt;
  status.id = *id;
  if (auto started = json_raw_string_field(session_line, "timestamp"))
    status.started_at_ms = utc_timestamp_ms(*started);
  // Until a turn record with a readable time is met, the start time serves as the last update.
  status.updated_at_ms = status.started_at_ms;
  status.state = AgentThreadState::Running;
  // The last turn record wins: task_started, task_complete, task_started ends as running.
  for (std::string_view line : lines) {
    const Json parsed = parse_json_line(line);
    const std::optional<std::string> type = payload_type(parsed);
    if (type == "task_started") {
      status.state = AgentThreadState::Running;
    } else if (type == "task_complete") {
      status.state = AgentThreadState::Completed;
    } else if (type == "turn_aborted") {
      status.state = AgentThreadState::Aborted;
    } else {
      // Other records change neither the state nor the update time.
      continue;
    }
    if (auto stamp = json_string_member(parsed, "timestamp")) {
      // A time that cannot be read leaves the previous one in place.
      if (auto ms = utc_timestamp_ms(*stamp)) status.updated_at_ms = ms;
    }
  }
  status.name = thread_name(*spawn);
  status.role = spawn->agent_role;
  status.depth = spawn->depth;
  status.task = last_codex_user_message(text);
  status.action = last_codex_tool_action(text);
  return status;
}

// Returns prompts in the order of the text, repeated ones included, each trimmed but otherwise
// whole where the single-prompt readers return a preview.
std::vector<PromptEntry> codex_prompt_history(std::string_view text, bool keep_slash_commands) {
  std::vector<PromptEntry> entries;
  for (std::string_view line : text_lines(text)) {
    if (!may_hold_user_message(line)) continue;
    const Json parsed = parse_json_line(line);
    const std::optional<CodexUserInput> input = codex_user_input(record_body(parsed));
    if (!input) continue;
    const std::string_view trimmed = trim_unicode_white_space(input->text);
    if (trimmed.empty() || trimmed.starts_with(kEnvironmentContext)) continue;
    if (!keep_slash_commands && trimmed.front() == '/') continue;
    PromptEntry entry;
    // The time is read from the line itself, beside the payload, and a prompt without one is still
    // kept.
    if (auto stamp = json_string_member(parsed, "timestamp")) entry.timestamp_ms = utc_timestamp_ms(*stamp);
    entry.text = std::string(trimmed);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace velbrin::project_view
