/*
 * Keeps a JSON list of places where an agent was started, identified by target and path together.
 * Each change loads the list, edits it in memory and writes it back whole. Ordering and capping
 * happen in normalise, which runs after a load and again after an entry is added. Save results are
 * not passed on, so callers cannot tell whether a change reached the file.
 */
#include "stores/recent_locations.h"

#include "projects/project_target_json.h"
#include "stores/store_file.h"
#include "stores/store_json.h"

namespace velbrin::stores {
namespace fs = std::filesystem;
using namespace strict_json;
using nlohmann::ordered_json;

namespace {

constexpr std::string_view kWhat = "recent-locations";

JsonResult<RecentLocation> read_entry(const JsonNode& node) {
  static const RecordShape shape{{"target", "path", "agent", "ts_ms"}};
  auto record = Record::read(node, shape, "struct RecentLocation");
  if (!record) return fail(record.error());
  Fields f(*record);
  // The target has its own reader from the projects code; write_project_target is its counterpart
  // when rendering. The values are listed in the member order of RecentLocation, which matters
  // because path and agent are both strings.
  RecentLocation entry{f.required("target", projects::read_project_target), f.required("path", read_string),
                       f.required("agent", read_string), f.required("ts_ms", read_i64)};
  if (f.error()) return fail(*f.error());
  return entry;
}

bool loads(std::string_view text) { return parse_recent_locations(text).has_value(); }

// Sorts by ts_ms and cuts to kRecentLocationCap in one step. With ten entries stored and one
// added, the oldest of the eleven goes.
void normalise(std::vector<RecentLocation>& entries) {
  keep_newest(
      entries, [](const RecentLocation& e) { return e.ts_ms; }, kRecentLocationCap);
}

}  // namespace

JsonResult<std::vector<RecentLocation>> parse_recent_locations(std::string_view text) {
  auto root = parse(text);
  if (!root) return fail(root.error());
  const auto* array = root->array();
  if (!array) return fail(invalid_type(*root, "a sequence"));
  std::vector<RecentLocation> entries;
  for (const auto& element : *array) {
    auto entry = read_entry(element);
    // Parsing is all or nothing: an unreadable element discards the entries already read, and
    // load_recent_locations then returns an empty list.
    if (!entry) return fail(entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

std::optional<std::string> render_recent_locations(const std::vector<RecentLocation>& entries) {
  ordered_json array = ordered_json::array();
  for (const auto& e : entries) {
    ordered_json item = ordered_json::object();
    projects::write_project_target(item, e.target);
    item["path"] = e.path;
    item["agent"] = e.agent;
    item["ts_ms"] = e.ts_ms;
    array.push_back(std::move(item));
  }
  return dump_store_json(array, kWhat);
}

std::optional<fs::path> recent_locations_path() {
  return data_store_path("recent-locations", "recent_locations.json");
}

std::vector<RecentLocation> load_recent_locations(const std::optional<fs::path>& path) {
  auto text = load_store_text(path, kWhat);
  if (!text) return {};
  auto entries = parse_recent_locations(*text);
  if (!entries) return {};
  normalise(*entries);
  return std::move(*entries);
}

void save_recent_locations(const std::optional<fs::path>& path, const std::vector<RecentLocation>& entries) {
  if (!path) return;
  auto text = render_recent_locations(entries);
  if (text) save_store_text(*path, kWhat, *text, loads);
}

void record_recent_location(const std::optional<fs::path>& path, const RecentLocation& entry) {
  std::vector<RecentLocation> entries = load_recent_locations(path);
  // The agent is not compared, so starting a different agent in the same place replaces the old
  // entry instead of adding a second one.
  std::erase_if(entries,
                [&](const RecentLocation& e) { return e.target == entry.target && e.path == entry.path; });
  entries.push_back(entry);
  // The new entry was appended at the end; this moves it to its place by time, which need not be
  // the front if its ts_ms is older than others.
  normalise(entries);
  save_recent_locations(path, entries);
}

void forget_recent_location(const std::optional<fs::path>& path, const projects::ProjectTarget& target,
                            const std::string& folder) {
  std::vector<RecentLocation> entries = load_recent_locations(path);
  // Saves only if something was removed, so forgetting an unknown place does not rewrite the file.
  if (std::erase_if(entries,
                    [&](const RecentLocation& e) { return e.target == target && e.path == folder; }) > 0) {
    save_recent_locations(path, entries);
  }
}

}  // namespace velbrin::stores
