#include "vt/clusters.h"

#include <utf8proc.h>

#include <algorithm>

#include "base/utf8.h"
#include "vt/pictograph.h"

namespace velbrin::vt {

std::uint32_t ClusterTable::intern(std::u32string_view points) {
  points = points.substr(0, kMaxClusterPoints);
  if (const auto found = index_.find(points); found != index_.end()) return kClusterBit | found->second;
  std::u32string key(points);
  std::uint32_t index = 0;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
    entries_[index] = key;
  } else {
    index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(key);
  }
  index_.emplace(std::move(key), index);
  return kClusterBit | index;
}

std::u32string_view ClusterTable::cluster(std::uint32_t ch) const {
  const std::uint32_t index = ch & kClusterIndex;
  return is_cluster(ch) && index < entries_.size() ? std::u32string_view(entries_[index])
                                                   : std::u32string_view();
}

void ClusterTable::append_points(std::u32string& out, std::uint32_t ch) const {
  if (is_cluster(ch)) {
    out += cluster(ch);
  } else {
    out += static_cast<char32_t>(ch);
  }
}

char32_t ClusterTable::base(std::uint32_t ch) const {
  if (!is_cluster(ch)) return static_cast<char32_t>(ch);
  const std::u32string_view points = cluster(ch);
  return points.empty() ? U' ' : points.front();
}

void ClusterTable::keep_only(const std::vector<bool>& used) {
  for (std::uint32_t index = 0; index < entries_.size(); ++index) {
    if ((index < used.size() && used[index]) || entries_[index].empty()) continue;
    index_.erase(entries_[index]);
    entries_[index].clear();
    free_.push_back(index);
  }
  // Freed indices are handed out again: a kept join could name another cluster.
  joins_ = {};
  // The next collection waits until the table has grown as much again.
  collect_at_ = std::max(kFirstCollection, 2 * live());
}

void append_cell_text(std::string& out, std::uint32_t ch, const ClusterTable& clusters) {
  if (!is_cluster(ch)) {
    append_utf8(out, ch == 0 ? U' ' : static_cast<char32_t>(ch));
    return;
  }
  if (is_cluster_continuation(ch)) return;
  const std::u32string_view points = clusters.cluster(ch);
  if (points.empty()) out += ' ';
  for (const char32_t point : points) append_utf8(out, point);
}

namespace {

// Characters that VS16 shows as emoji: pictographs and the keycap bases.
bool has_emoji_form(char32_t base) {
  return (base >= U'0' && base <= U'9') || base == U'#' || base == U'*' || is_pictograph(base);
}

}  // namespace

bool cluster_is_wide(std::u32string_view points) {
  if (points.size() < 2) return false;
  if (points.find(U'\uFE0F') != std::u32string_view::npos && has_emoji_form(points[0])) return true;
  return is_regional_indicator(points[0]) && is_regional_indicator(points[1]);
}

bool continues_cluster(std::u32string_view points, char32_t next) {
  if (points.empty()) return false;
  // A skin tone after a character that is no pictograph is a character of its own, as the C
  // library's widths and other terminals have it.
  if (is_skin_tone(next) && !is_pictograph(points.back())) return false;
  utf8proc_int32_t state = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(points[i - 1]),
                                     static_cast<utf8proc_int32_t>(points[i]), &state);
  }
  return !utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(points.back()),
                                           static_cast<utf8proc_int32_t>(next), &state);
}

}  // namespace velbrin::vt
