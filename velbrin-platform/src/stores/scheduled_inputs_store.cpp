/*
 * Keeps the list of scheduled inputs as one JSON array in a file. Loading reads the text, parses
 * it into records, then sorts and caps them in memory without writing the result back. Saving
 * renders the records just as they are given, so a caller that wants them ordered and capped does
 * that first. The parser has a second use during a save: it judges whether the file already on
 * disk still loads, which decides if that file is kept aside before it is replaced.
 */
#include "stores/scheduled_inputs_store.h"

#include "base/log.h"
#include "projects/project_target_json.h"
#include "stores/repeat_plan_rules.h"
#include "stores/store_file.h"
#include "stores/store_json.h"

namespace velbrin::stores {
namespace fs = std::filesystem;
using namespace strict_json;
using nlohmann::ordered_json;

namespace {

constexpr std::string_view kWhat = "scheduled-input";

// Uses the enum value as an index, so the name table must list the names in the order of the enum.
std::string_view state_name(ScheduledInputState state) {
  return kScheduledInputStateNames[static_cast<std::size_t>(state)];
}

ordered_json optional_time(const std::optional<std::int64_t>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

// Passed to replace_store_file as the test for the old file's text, not for the new text.
bool loads(std::string_view text) { return parse_scheduled_inputs(text).has_value(); }

}  // namespace

// All or nothing: the first element that does not read refuses the whole array, and records read
// before it are dropped. An empty array is valid and gives an empty list.
JsonResult<std::vector<ScheduledInput>> parse_scheduled_inputs(std::string_view text) {
  auto root = parse(text);
  if (!root) return fail(root.error());
  const auto* array = root->array();
  if (!array) return fail(invalid_type(*root, "a sequence"));
  std::vector<ScheduledInput> records;
  for (const auto& element : *array) {
    auto record = read_scheduled_input(element);
    if (!record) return fail(record.error());
    records.push_back(std::move(*record));
  }
  return records;
}

std::optional<std::string> render_scheduled_inputs(const std::vector<ScheduledInput>& records) {
  ordered_json array = ordered_json::array();
  for (const auto& r : records) {
    ordered_json item = ordered_json::object();
    item["id"] = r.id;
    item["session_idx"] = r.session_idx;
    item["session_token"] = r.session_token;
    item["tool"] = r.tool;
    item["target_label"] = r.target_label;
    // An absent project, session_id, repeat or repeat_origin leaves its key out, while an absent
    // project_id, time or last_error is written as null. The ordered JSON type keeps the keys in
    // the order they are set here.
    if (r.project) {
      ordered_json project = ordered_json::object();
      project["project_id"] = optional_json(r.project->project_id);
      project["name"] = r.project->name;
      project["path"] = r.project->path;
      projects::write_project_target(project, r.project->target);
      item["project"] = std::move(project);
    }
    if (r.session_id) item["session_id"] = *r.session_id;
    item["text"] = r.text;
    item["submit"] = r.submit;
    item["wait_for_ready"] = r.wait_for_ready;
    item["due_at_ms"] = r.due_at_ms;
    item["ready_deadline_ms"] = optional_time(r.ready_deadline_ms);
    item["created_at_ms"] = r.created_at_ms;
    item["state"] = state_name(r.state);
    item["sent_at_ms"] = optional_time(r.sent_at_ms);
    item["last_error"] = optional_json(r.last_error);
    if (r.repeat) {
      ordered_json repeat = ordered_json::object();
      repeat["interval_ms"] = r.repeat->interval_ms;
      repeat["anchor_at_ms"] = r.repeat->anchor_at_ms;
      repeat["bound_at_ms"] = r.repeat->bound_at_ms;
      repeat["sent_count"] = r.repeat->sent_count;
      repeat["skipped_count"] = r.repeat->skipped_count;
      item["repeat"] = std::move(repeat);
    }
    if (r.repeat_origin) item["repeat_origin"] = *r.repeat_origin;
    item["skipped_rounds"] = r.skipped_rounds;
    array.push_back(std::move(item));
  }
  return dump_store_json(array, kWhat);
}

void order_and_cap_scheduled_inputs(std::vector<ScheduledInput>& records) {
  // Unfinished records go first, and inside each group the earlier due time wins. The stable sort
  // keeps records with equal times in their present order.
  std::stable_sort(records.begin(), records.end(), [](const ScheduledInput& a, const ScheduledInput& b) {
    const bool fa = is_finished(a);
    const bool fb = is_finished(b);
    if (fa != fb) return !fa;
    return a.due_at_ms < b.due_at_ms;
  });
  std::size_t top_level = 0;
  // Needs the sorted order, because unfinished records use up the cap before finished ones are
  // counted. With 100 unfinished and 50 finished top-level records, 28 finished ones stay and 22
  // go. Unfinished records are never dropped here, even beyond 128. Rounds, marked by
  // repeat_origin, are not counted and are left to prune_round_history.
  std::erase_if(records, [&](const ScheduledInput& r) {
    if (r.repeat_origin) return false;
    ++top_level;
    return is_finished(r) && top_level > kTopLevelHistoryCap;
  });
  prune_round_history(records, kFinishedRoundCap);
}

std::optional<fs::path> scheduled_inputs_path() {
  return data_store_path("scheduled-input", "scheduled_inputs.json");
}

// A missing path, a missing file, a failed read and text that does not parse all give an empty
// list, so the caller cannot tell them apart.
std::vector<ScheduledInput> load_scheduled_inputs(const std::optional<fs::path>& path) {
  auto text = load_store_text(path, kWhat);
  if (!text) return {};
  auto records = parse_scheduled_inputs(*text);
  if (!records) return {};
  order_and_cap_scheduled_inputs(*records);
  return std::move(*records);
}

// For callers that need to know the outcome: an absent path is an error here, while
// save_scheduled_inputs returns quietly for it.
expected<void, IoError> write_scheduled_inputs_json(const std::optional<fs::path>& path,
                                                    const std::vector<ScheduledInput>& records) {
  if (!path) return fail(IoError{IoErrorKind::not_found, "Scheduled-input storage is unavailable"});
  auto text = render_scheduled_inputs(records);
  if (!text) return fail(IoError{IoErrorKind::invalid_data, "scheduled inputs hold text that is not UTF-8"});
  return replace_store_file(*path, *text, loads);
}

// The variant for callers that go on regardless: a failed write is only logged.
void save_scheduled_inputs(const std::optional<fs::path>& path, const std::vector<ScheduledInput>& records) {
  if (!path) return;
  auto written = write_scheduled_inputs_json(path, records);
  if (!written) log::info(log::kPlatform, "scheduled-input save failed: {}", written.error().message);
}

}  // namespace velbrin::stores
