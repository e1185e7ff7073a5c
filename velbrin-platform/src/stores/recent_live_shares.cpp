/*
 * Keeps a list of joined rooms as a JSON array, one entry per room id. Loading parses the whole
 * text, then orders and caps the list; any failure on the way yields an empty list. Recording and
 * forgetting both load the list, edit it in memory and save it whole, so a change made to the file
 * between their load and save is not merged in.
 */
#include "stores/recent_live_shares.h"

#include "stores/store_file.h"
#include "stores/store_json.h"

namespace velbrin::stores {
namespace fs = std::filesystem;
using namespace strict_json;
using nlohmann::ordered_json;

namespace {

constexpr std::string_view kWhat = "recent-live-shares";

// The initializers follow the member order of RecentLiveShare. Six of the members are strings, so
// swapping two of them would still compile but put values in the wrong members. The error check
// comes after all the reads, and an entry with an error is discarded.
JsonResult<RecentLiveShare> read_entry(const JsonNode& node) {
  static const RecordShape shape{
      {"room_id", "title", "tool", "project_path", "host_label", "broker_host", "connected_at_ms"},
      false,
      7,
      7};
  auto record = Record::read(node, shape, "struct RecentLiveShare");
  if (!record) return fail(record.error());
  Fields f(*record);
  RecentLiveShare entry{f.required("room_id", read_string),     f.required("title", read_string),
                        f.required("tool", read_string),        f.required("project_path", read_string),
                        f.required("host_label", read_string),  f.required("broker_host", read_string),
                        f.required("connected_at_ms", read_i64)};
  if (f.error()) return fail(*f.error());
  return entry;
}

// Applies the same strict parse as loading, so a text passes here exactly when
// parse_recent_live_shares accepts it.
bool loads(std::string_view text) { return parse_recent_live_shares(text).has_value(); }

// Passes the full size as the cap, so this orders the list without shortening it;
// record_recent_live_share still needs the surplus entries.
void sort_newest(std::vector<RecentLiveShare>& entries) {
  keep_newest(
      entries, [](const RecentLiveShare& e) { return e.connected_at_ms; }, entries.size());
}

}  // namespace

JsonResult<std::vector<RecentLiveShare>> parse_recent_live_shares(std::string_view text) {
  auto root = parse(text);
  if (!root) return fail(root.error());
  const auto* array = root->array();
  if (!array) return fail(invalid_type(*root, "a sequence"));
  std::vector<RecentLiveShare> entries;
  for (const auto& element : *array) {
    // One bad element fails the whole text; the entries read before it are not returned.
    auto entry = read_entry(element);
    if (!entry) return fail(entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

std::optional<std::string> render_recent_live_shares(const std::vector<RecentLiveShare>& entries) {
  ordered_json array = ordered_json::array();
  for (const auto& e : entries) {
    ordered_json item = ordered_json::object();
    item["room_id"] = e.room_id;
    item["title"] = e.title;
    item["tool"] = e.tool;
    item["project_path"] = e.project_path;
    item["host_label"] = e.host_label;
    item["broker_host"] = e.broker_host;
    item["connected_at_ms"] = e.connected_at_ms;
    array.push_back(std::move(item));
  }
  return dump_store_json(array, kWhat);
}

std::optional<fs::path> recent_live_shares_path() {
  return data_store_path("recent-live-shares", "recent_live_shares.json");
}

std::vector<RecentLiveShare> load_recent_live_shares(const std::optional<fs::path>& path) {
  auto text = load_store_text(path, kWhat);
  if (!text) return {};
  auto entries = parse_recent_live_shares(*text);
  if (!entries) return {};
  keep_newest(
      *entries, [](const RecentLiveShare& e) { return e.connected_at_ms; }, kRecentLiveShareCap);
  // Moves the list out of the result object; returning the dereferenced value without the move
  // would copy it.
  return std::move(*entries);
}

// Writes the entries in the order given, with no sorting or capping; that is up to the caller.
// Returns false without a path, when rendering gives no text, or when the write fails.
bool save_recent_live_shares(const std::optional<fs::path>& path,
                             const std::vector<RecentLiveShare>& entries) {
  if (!path) return false;
  auto text = render_recent_live_shares(entries);
  return text && save_store_text(*path, kWhat, *text, loads);
}

std::optional<std::vector<std::string>> record_recent_live_share(const std::optional<fs::path>& path,
                                                                 const RecentLiveShare& share) {
  std::vector<RecentLiveShare> entries = load_recent_live_shares(path);
  // Removing the old entry for this room first keeps a rejoined room from appearing twice or being
  // reported as dropped in favour of itself.
  std::erase_if(entries, [&](const RecentLiveShare& e) { return e.room_id == share.room_id; });
  entries.push_back(share);
  sort_newest(entries);
  std::vector<std::string> dropped;
  // The ids must be collected before the resize discards them. With eight other rooms stored, the
  // new one makes nine, and the id at index 8, the oldest, is reported. That can be the new share
  // itself if its time is the oldest.
  for (std::size_t i = kRecentLiveShareCap; i < entries.size(); ++i) dropped.push_back(entries[i].room_id);
  if (entries.size() > kRecentLiveShareCap) entries.resize(kRecentLiveShareCap);
  if (!save_recent_live_shares(path, entries)) return std::nullopt;
  return dropped;
}

bool forget_recent_live_share(const std::optional<fs::path>& path, const std::string& room_id) {
  std::vector<RecentLiveShare> entries = load_recent_live_shares(path);
  if (std::erase_if(entries, [&](const RecentLiveShare& e) { return e.room_id == room_id; }) == 0)
    return true;
  return save_recent_live_shares(path, entries);
}

}  // namespace velbrin::stores
