#pragma once

// Writing and normalising the JSON stores (included by store sources only: it brings in
// nlohmann).

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velbrin::stores {

// Two-space pretty form, no line break at the end. Absent when a text is not UTF-8
// (logged as "<what> serialize failed: <error>").
std::optional<std::string> dump_store_json(const nlohmann::ordered_json& value, std::string_view what);

// Newest first by `time_of`, equal times keeping their order, then cut to `cap` entries.
template <class T, class TimeOf>
void keep_newest(std::vector<T>& entries, TimeOf time_of, std::size_t cap) {
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const T& a, const T& b) { return time_of(a) > time_of(b); });
  if (entries.size() > cap) entries.resize(cap);
}

inline nlohmann::ordered_json optional_json(const std::optional<std::string>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace velbrin::stores
