/*
 * Keeps a JSON list of recent agent sessions, one entry per session of a project. Changes follow
 * one path: load, edit the list in memory, then save it whole, and the retitle, fill and forget
 * functions skip the save when nothing changed. Adding a session replaces its earlier entry but
 * carries over optional details the new one lacks. Entries without a project id are matched by
 * project name until fill_recent_launch_project_ids can give them an id.
 */
#include "stores/recent_sessions.h"

#include "stores/store_file.h"
#include "stores/store_json.h"

namespace velbrin::stores {
namespace fs = std::filesystem;
using namespace strict_json;
using nlohmann::ordered_json;

namespace {

constexpr std::string_view kWhat = "recent";

JsonResult<RecentLaunch> read_entry(const JsonNode& node) {
  static const RecordShape shape{{"project_id", "project_name", "agent", "session_id", "title", "ts_ms",
                                  "name", "ai_title", "task", "context_used", "context_limit"},
                                 false,
                                 6,
                                 11};
  auto record = Record::read(node, shape, "struct RecentLaunch");
  if (!record) return fail(record.error());
  Fields f(*record);
  // The values are listed in the member order of RecentLaunch, which is also the key order above.
  // Many neighbours share a type, so a swapped pair would compile and silently mix up fields.
  RecentLaunch entry{f.optional("project_id", read_string), f.required("project_name", read_string),
                     f.required("agent", read_string),      f.required("session_id", read_string),
                     f.required("title", read_string),      f.required("ts_ms", read_i64),
                     f.optional("name", read_string),       f.optional("ai_title", read_string),
                     f.optional("task", read_string),       f.optional("context_used", read_u64),
                     f.optional("context_limit", read_u64)};
  if (f.error()) return fail(*f.error());
  return entry;
}

bool loads(std::string_view text) { return parse_recent_launches(text).has_value(); }

// An absent count is written as null rather than 0, so "not known" stays distinct from a real
// zero.
ordered_json optional_count(const std::optional<std::uint64_t>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

// Both with a project id: the ids; both without: the names; otherwise different.
bool same_session(const RecentLaunch& a, const RecentLaunch& b) {
  // An entry with an id never matches one without, even when the project names agree. So a stored
  // entry still lacking its id is not replaced by a launch that has one.
  if (a.project_id.has_value() != b.project_id.has_value()) return false;
  // When both have ids the names are ignored, so a renamed project still matches its earlier
  // entry.
  const bool same_project = a.project_id ? *a.project_id == *b.project_id : a.project_name == b.project_name;
  return same_project && a.agent == b.agent && a.session_id == b.session_id;
}

void normalise(std::vector<RecentLaunch>& entries) {
  keep_newest(
      entries, [](const RecentLaunch& e) { return e.ts_ms; }, kRecentLaunchCap);
}

}  // namespace

JsonResult<std::vector<RecentLaunch>> parse_recent_launches(std::string_view text) {
  auto root = parse(text);
  if (!root) return fail(root.error());
  const auto* array = root->array();
  if (!array) return fail(invalid_type(*root, "a sequence"));
  std::vector<RecentLaunch> entries;
  for (const auto& element : *array) {
    auto entry = read_entry(element);
    // A single unreadable entry fails the whole parse, and load_recent_launches then returns an
    // empty list.
    if (!entry) return fail(entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

std::optional<std::string> render_recent_launches(const std::vector<RecentLaunch>& entries) {
  ordered_json array = ordered_json::array();
  for (const auto& e : entries) {
    // ordered_json keeps insertion order, so the order of these assignments is the key order in
    // the file.
    ordered_json item = ordered_json::object();
    item["project_id"] = optional_json(e.project_id);
    item["project_name"] = e.project_name;
    item["agent"] = e.agent;
    item["session_id"] = e.session_id;
    item["title"] = e.title;
    item["ts_ms"] = e.ts_ms;
    item["name"] = optional_json(e.name);
    item["ai_title"] = optional_json(e.ai_title);
    item["task"] = optional_json(e.task);
    item["context_used"] = optional_count(e.context_used);
    item["context_limit"] = optional_count(e.context_limit);
    array.push_back(std::move(item));
  }
  return dump_store_json(array, kWhat);
}

std::optional<fs::path> recent_store_path() {
  return data_store_path("recent-store", "recent_sessions.json");
}

std::vector<RecentLaunch> load_recent_launches(const std::optional<fs::path>& path) {
  auto text = load_store_text(path, kWhat);
  if (!text) return {};
  auto entries = parse_recent_launches(*text);
  if (!entries) return {};
  normalise(*entries);
  return std::move(*entries);
}

// Writes the list as given; the cap and the newest-first order are applied by normalise in the
// callers or on the next load.
bool save_recent_launches(const std::optional<fs::path>& path, const std::vector<RecentLaunch>& entries) {
  if (!path) return false;
  auto text = render_recent_launches(entries);
  return text && save_store_text(*path, kWhat, *text, loads);
}

void add_recent_launch(const std::optional<fs::path>& path, const RecentLaunch& entry) {
  std::vector<RecentLaunch> entries = load_recent_launches(path);
  std::optional<RecentLaunch> previous;
  std::erase_if(entries, [&](const RecentLaunch& e) {
    if (!same_session(e, entry)) return false;
    // Copies the entry before it is erased, so its optional fields are still available below.
    previous = e;
    return true;
  });
  RecentLaunch added = entry;
  if (previous) {
    // Only gaps are filled. If the old entry has the name "A" and the new one has none, "A" stays;
    // if the new one has "B", "B" wins. The title, time and other required fields come from the
    // new entry.
    if (!added.name) added.name = previous->name;
    if (!added.ai_title) added.ai_title = previous->ai_title;
    if (!added.task) added.task = previous->task;
    if (!added.context_used) added.context_used = previous->context_used;
    if (!added.context_limit) added.context_limit = previous->context_limit;
  }
  entries.push_back(std::move(added));
  normalise(entries);
  save_recent_launches(path, entries);
}

// Resets each title to the project name. Entries that already agree are left alone, so a second
// run finds nothing to change and does not write.
void retitle_recent_launches(const std::optional<fs::path>& path) {
  std::vector<RecentLaunch> entries = load_recent_launches(path);
  bool changed = false;
  for (auto& e : entries) {
    if (e.title != e.project_name) {
      e.title = e.project_name;
      changed = true;
    }
  }
  if (changed) save_recent_launches(path, entries);
}

bool forget_recent_launches(const std::optional<fs::path>& path,
                            const std::function<bool(const RecentLaunch&)>& matches) {
  std::vector<RecentLaunch> entries = load_recent_launches(path);
  // The predicate sees the list as loaded, already sorted and capped.
  if (std::erase_if(entries, matches) == 0) return true;
  return save_recent_launches(path, entries);
}

// Gives an id to entries that have only a project name, by looking the name up in the catalog.
// Existing ids are never overwritten.
void fill_recent_launch_project_ids(const std::optional<fs::path>& path,
                                    const std::vector<projects::CatalogProject>& projects) {
  std::vector<RecentLaunch> entries = load_recent_launches(path);
  if (projects.empty() || entries.empty()) return;
  bool changed = false;
  for (auto& e : entries) {
    if (e.project_id) continue;
    auto named = [&](const projects::CatalogProject& p) { return p.name == e.project_name; };
    auto first = std::find_if(projects.begin(), projects.end(), named);
    // The name must occur exactly once. If two catalog projects are both called "app", an entry
    // for "app" could belong to either, so it stays without an id.
    if (first == projects.end() || std::find_if(std::next(first), projects.end(), named) != projects.end())
      continue;
    e.project_id = first->id;
    changed = true;
  }
  if (changed) save_recent_launches(path, entries);
}

}  // namespace velbrin::stores
