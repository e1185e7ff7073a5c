/*
 * Turns lines of a session transcript into small summaries: current tool action, launched
 * sub-agents and their states, model, turn state and title. read_claude_transcript combines
 * several of these readers over one tail of the file, while the text functions accept a piece of
 * transcript from elsewhere and keep no state between calls. The action and sub-agent readers
 * parse each line as JSON; the model, turn state and title readers search the raw line instead.
 * Helpers hand out pointers into the parsed record, so that record must outlive what is drawn from
 * it.
 */
#include "project_view/claude_code/claude_transcript.h"

#include "project_view/claude_code/claude_store.h"
#include "project_view/display_text.h"
#include "project_view/file_windows.h"
#include "project_view/json_members.h"
#include "project_view/transcript_text.h"
#include "project_view/utc_timestamp.h"

namespace velbrin::project_view {
namespace {

constexpr std::array<std::size_t, 2> kTitleWindows = {kTailWindowSmall, kTailWindowMedium};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// message.content of a record, when present.
const Json* message_content(const Json& record) {
  const Json* message = json_member(record, "message");
  return message ? json_member(*message, "content") : nullptr;
}

// The tool use items of an assistant record with a content array; empty otherwise.
std::vector<const Json*> tool_uses(const Json& record) {
  std::vector<const Json*> items;
  if (!json_has_type(record, "assistant")) return items;
  const Json* content = message_content(record);
  if (!content || !content->is_array()) return items;
  for (const Json& item : *content) {
    if (json_has_type(item, "tool_use")) items.push_back(&item);
  }
  return items;
}

std::optional<std::string> tool_name(const Json& item) { return json_string_member(item, "name"); }

const Json& tool_input(const Json& item) {
  // A reference has to be returned even when there is no input, so a static null value stands in
  // and outlives the call.
  static const Json kNone;
  const Json* input = json_member(item, "input");
  return input ? *input : kNone;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The tool name selects which input member describes the call. None makes claude_current_action
// show the name alone. Search text is put in quotes, so Grep with pattern foo gives "foo" with the
// quotes included.
std::optional<std::string> action_detail(const std::string& name, const Json& input) {
  auto label_of = [](const std::optional<std::string>& text) -> std::optional<std::string> {
    if (!text) return std::nullopt;
    return short_label(*text);
  };
  if (name == "Edit" || name == "Read" || name == "Write" || name == "MultiEdit" || name == "NotebookEdit") {
    std::optional<std::string> path = json_string_member(input, "file_path");
    if (!path) path = json_string_member(input, "notebook_path");
    if (!path) return std::nullopt;
    return std::string(path_last_component(*path));
  }
  if (name == "Bash") {
    // The description is preferred over the command itself; an empty one counts as missing, so the
    // command is still shown.
    std::optional<std::string> text = json_nonempty_member(input, "description");
    if (!text) text = json_string_member(input, "command");
    return label_of(text);
  }
  if (name == "Grep" || name == "Glob") {
    const std::optional<std::string> pattern = json_string_member(input, "pattern");
    if (!pattern) return std::nullopt;
    return quoted(*pattern);
  }
  if (name == "WebSearch") {
    const std::optional<std::string> query = json_string_member(input, "query");
    if (!query) return std::nullopt;
    return quoted(*query);
  }
  if (name == "WebFetch") return json_string_member(input, "url");
  if (name == "Task" || name == "Agent") return label_of(json_string_member(input, "description"));
  // A tool not listed above is described by the first string member of its input.
  return label_of(json_first_string_member(input));
}

// An absent name compares unequal to both strings, so a tool use without a name is not a launch.
bool is_agent_launch(const std::optional<std::string>& name) { return name == "Task" || name == "Agent"; }

// "subagent_type", else "agent_type", when present: its text when non-empty, else "Agent".
std::string subagent_name(const Json& input) {
  for (std::string_view key : {"subagent_type", "agent_type"}) {
    const Json* value = json_member(input, key);
    if (!value) continue;
    if (value->is_string() && !value->get<std::string>().empty()) return value->get<std::string>();
    // The first key present decides. With "subagent_type" empty and "agent_type" set to "helper",
    // the result is still "Agent", because the second key is not looked at.
    return "Agent";
  }
  return "Agent";
}

// An empty list counts as settled too, so callers can clear without testing for it.
bool settled(const std::vector<AgentThreadStatus>& threads) {
  for (const AgentThreadStatus& thread : threads) {
    if (thread.state == AgentThreadState::Running) return false;
  }
  return true;
}

void record_tool_results(const Json& content, std::vector<AgentThreadStatus>& threads) {
  bool any_result = false;
  for (const Json& item : content) {
    if (!json_has_type(item, "tool_result")) continue;
    // Set before the id is checked: a result without an id, or one for another tool, still marks
    // this record as tool output and keeps the list from being cleared below.
    any_result = true;
    const std::optional<std::string> id = json_string_member(item, "tool_use_id");
    if (!id) continue;
    for (AgentThreadStatus& thread : threads) {
      if (thread.id != *id) continue;
      const Json* is_error = json_member(item, "is_error");
      // Only a JSON true marks a failure; a missing or non-boolean "is_error" counts as completed.
      const bool failed = is_error && is_error->is_boolean() && is_error->get<bool>();
      thread.state = failed ? AgentThreadState::Aborted : AgentThreadState::Completed;
      break;
    }
  }
  // A content array without tool results is new user input, which ends the display of finished
  // sub-agents. If one is still running, the whole list stays, finished ones included.
  if (!any_result && settled(threads)) threads.clear();
}

std::vector<AgentThreadStatus> launched_threads(const std::vector<const Json*>& uses) {
  std::vector<AgentThreadStatus> threads;
  for (const Json* item : uses) {
    if (!is_agent_launch(tool_name(*item))) continue;
    const Json& input = tool_input(*item);
    AgentThreadStatus thread;
    // The fallback number counts launches, not tool uses: for Bash followed by a Task without an
    // id, the id is "claude-child-0". A tool result can only update a thread whose id it names.
    thread.id = json_nonempty_member(*item, "id").value_or("claude-child-" + std::to_string(threads.size()));
    thread.name = subagent_name(input);
    thread.task = json_nonempty_member(input, "description");
    thread.depth = 1;
    threads.push_back(std::move(thread));
  }
  return threads;
}

}  // namespace

// Walks forward and overwrites the label, so the last named tool use wins. Grep with pattern foo
// gives the name, a middle dot and the quoted pattern; a tool use without a name leaves the
// earlier label standing.
std::optional<std::string> claude_current_action(std::string_view text) {
  std::optional<std::string> label;
  for (std::string_view line : text_lines(text)) {
    const Json record = parse_json_line(line);
    for (const Json* item : tool_uses(record)) {
      const std::optional<std::string> name = tool_name(*item);
      if (!name || name->empty()) continue;
      const std::optional<std::string> detail = action_detail(*name, tool_input(*item));
      label = detail && !detail->empty() ? *name + " \u00b7 " + *detail : *name;
    }
  }
  return label;
}

// The match is on "Task" alone; "Agent" launches, which claude_thread_statuses does follow, are
// not selected. The pointers must not be null, and the returned ones refer to the caller's values.
std::vector<const Json*> select_task_tool_uses(const std::vector<const Json*>& values) {
  std::vector<const Json*> tasks;
  for (const Json* value : values) {
    if (value->is_object() && json_string_member(*value, "name") == "Task") tasks.push_back(value);
  }
  return tasks;
}

std::optional<ClaudeTaskBatch> claude_task_batch(std::string_view text) {
  std::optional<ClaudeTaskBatch> batch;
  for (std::string_view line : text_lines(text)) {
    const Json record = parse_json_line(line);
    const std::vector<const Json*> uses = tool_uses(record);
    if (uses.empty()) continue;
    // The last tool use of a message decides: Task then Bash drops the batch, Bash then Task
    // starts a new one. Messages without tool uses never get here and leave the batch as it was.
    if (tool_name(*uses.back()) != "Task") {
      batch.reset();
      continue;
    }
    ClaudeTaskBatch next;
    const std::vector<const Json*> tasks = select_task_tool_uses(uses);
    for (const Json* item : tasks)
      next.agents.push_back(json_nonempty_member(tool_input(*item), "subagent_type").value_or("Agent"));
    // The list holds at least the last use, which is a "Task". With two or more launches no single
    // description speaks for the batch, so the task stays unset.
    if (tasks.size() == 1) next.task = json_nonempty_member(tool_input(*tasks.front()), "description");
    batch = std::move(next);
  }
  return batch;
}

// Replays launches and results in order. Say a message launches a and b, and a result for a
// arrives: a is completed, b still running. A later Bash call changes nothing while b runs; once b
// has returned, the next prompt or other tool use clears the list.
std::vector<AgentThreadStatus> claude_thread_statuses(std::string_view text) {
  std::vector<AgentThreadStatus> threads;
  for (std::string_view line : text_lines(text)) {
    const Json record = parse_json_line(line);
    if (!record.is_object()) continue;
    if (json_has_type(record, "user")) {
      const Json* content = message_content(record);
      // Tool results arrive in an array. Content that is plain text or missing goes to the other
      // branch and is treated like a new prompt.
      if (content && content->is_array()) {
        record_tool_results(*content, threads);
      } else if (settled(threads)) {
        threads.clear();
      }
      continue;
    }
    const std::vector<const Json*> uses = tool_uses(record);
    if (uses.empty()) continue;
    if (is_agent_launch(tool_name(*uses.back()))) {
      // A new launch replaces the whole list, even when earlier sub-agents were still running.
      threads = launched_threads(uses);
    } else if (settled(threads)) {
      threads.clear();
    }
  }
  return threads;
}

std::optional<SessionActivity> read_claude_transcript(const std::filesystem::path& transcript) {
  SessionActivity activity;
  activity.task = claude_tail_prompt(transcript);
  // The tail windows may hold no prompt, for instance after much tool output, so the start of the
  // file is tried next.
  if (!activity.task) activity.task = claude_first_prompt(transcript);
  // One read serves the action, batch and thread readers, so all three describe the same stretch
  // of the transcript. If it fails, the task alone can still be returned.
  if (const std::optional<std::string> tail = read_file_tail(transcript, kTailWindowMedium)) {
    activity.action = claude_current_action(*tail);
    if (std::optional<ClaudeTaskBatch> batch = claude_task_batch(*tail)) {
      activity.launched_agents = std::move(batch->agents);
      activity.launched_task = std::move(batch->task);
    }
    activity.subagents = claude_thread_statuses(*tail);
  }
  if (!activity.task && !activity.action) return std::nullopt;
  return activity;
}

std::optional<std::string> claude_last_model_in_text(std::string_view text) {
  const std::vector<std::string_view> lines = text_lines(text);
  // Newest line first, stopping at the first usable name. A "<synthetic>" entry is stepped over,
  // so m1 followed by "<synthetic>" gives m1.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    std::optional<std::string> model = json_string_field(*line, "model");
    if (model && !model->empty() && *model != "<synthetic>") return model;
  }
  return std::nullopt;
}

std::optional<std::string> claude_tail_model(const std::filesystem::path& transcript) {
  TailWindows tail(transcript);
  return claude_tail_model(tail);
}

std::optional<std::string> claude_tail_model(TailWindows& transcript) {
  return transcript.first(kStandardTailWindows, claude_last_model_in_text);
}

ClaudeTurnState claude_turn_state(std::string_view text) {
  ClaudeTurnState state;
  for (std::string_view line : text_lines(text)) {
    if (const std::optional<std::int64_t> time = line_timestamp(line)) {
      // Keeps the largest time and not the last one: 100, 300, 200 leave 300. Lines of every
      // record type count here.
      state.last_activity_ms = std::max(state.last_activity_ms, static_cast<std::uint64_t>(*time));
    }
    // These are matches on the raw text, so they depend on there being no space after the colon.
    // Other record types leave the failure untouched.
    if (contains(line, R"("type":"assistant")") || contains(line, R"("type":"user")")) {
      // Each user or assistant line first clears the failure, so one is reported only when the
      // latest such line is an API error. An error followed by a normal reply ends with none.
      state.failure.reset();
      if (contains(line, R"("isApiErrorMessage":true)"))
        state.failure = classify_agent_failure(line).failure_class;
    }
  }
  return state;
}

std::optional<ClaudeTurnState> claude_tail_turn_state(const std::filesystem::path& transcript) {
  const std::optional<std::string> tail = read_file_tail(transcript, kTailWindowMedium);
  if (!tail) return std::nullopt;
  return claude_turn_state(*tail);
}

std::optional<std::string> claude_ai_title(std::string_view text) {
  std::optional<std::string> title;
  for (std::string_view line : text_lines(text)) {
    if (!contains(line, R"("ai-title")")) continue;
    std::optional<std::string> value = json_string_field(line, "aiTitle");
    // A later title replaces an earlier one, but an empty one does not erase it.
    if (value && !value->empty()) title = std::move(value);
  }
  return title;
}

std::optional<std::string> claude_tail_ai_title(const std::filesystem::path& transcript) {
  TailWindows tail(transcript);
  return claude_tail_ai_title(tail);
}

std::optional<std::string> claude_tail_ai_title(TailWindows& transcript) {
  return transcript.first(kTitleWindows, claude_ai_title);
}

}  // namespace velbrin::project_view
