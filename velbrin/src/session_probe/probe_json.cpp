/*
 * Builds JSON values for the probe and writes them with a fixed member order. Replies go through
 * sorted_compact_json, which makes a sorted copy and writes that, so callers may list members in
 * any order.
 */
#include "session_probe/probe_json.h"

#include <algorithm>
#include <variant>

#include "manager_json/json_writer.h"

namespace velbrin::session_probe {
namespace {

// Arrays keep their order, objects are rebuilt, and other values are copied as they are. For
// members b=1, a=2, b=3 the backward walk keeps b=3 and a=2 and skips b=1, and the sort then gives
// a=2, b=3.
Value sorted(const Value& value) {
  if (const auto* items = value.array()) {
    manager_json::ValueArray copy;
    copy.reserve(items->size());
    for (const Value& item : *items) copy.push_back(sorted(item));
    return Value{std::move(copy)};
  }
  if (const auto* members = value.object()) {
    manager_json::ValueObject copy;
    // Walking from the last member, the first copy of a name kept is its last value.
    for (auto member = members->rbegin(); member != members->rend(); ++member) {
      const bool seen = std::any_of(copy.begin(), copy.end(), [&](const manager_json::ValueMember& kept) {
        return kept.first == member->first;
      });
      if (!seen) copy.emplace_back(member->first, sorted(member->second));
    }
    // Names are unique by now, so it does not matter that std::sort may reorder equal elements.
    std::sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return Value{std::move(copy)};
  }
  return value;
}

}  // namespace

Value json_object(std::initializer_list<manager_json::ValueMember> members) {
  return Value{manager_json::ValueObject(members)};
}
Value json_text(std::string_view text) { return Value{std::string(text)}; }
Value json_number(std::uint64_t number) { return Value{number}; }
Value json_bool(bool flag) { return Value{flag}; }

std::string sorted_compact_json(const Value& value) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  // A string sink takes everything, so the writer cannot fail.
  [[maybe_unused]] auto written = writer.value(sorted(value));
  return out;
}

// The id is written in both cases, even when null, so a reply has the same three-member shape
// either way.
std::string reply_json(const Value& id, const expected<Value, std::string>& outcome) {
  if (outcome)
    return sorted_compact_json(json_object({{"id", id}, {"ok", json_bool(true)}, {"result", *outcome}}));
  return sorted_compact_json(
      json_object({{"error", json_text(outcome.error())}, {"id", id}, {"ok", json_bool(false)}}));
}

}  // namespace velbrin::session_probe
