#include "text_field/cluster_steps.h"

#include <string>

#include "vt/clusters.h"
#include "vt/pictograph.h"

namespace velbrin::text_field {
namespace {

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The code point at `at`, moving `at` past it; a lone surrogate reads as itself.
char32_t next_point(std::u16string_view text, std::size_t& at) {
  const char16_t unit = text[at++];
  if (is_high_surrogate(unit) && at < text.size() && is_low_surrogate(text[at]))
    return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[at++]} - 0xDC00);
  return unit;
}

struct Cluster {
  std::size_t start = 0;
  std::size_t end = 0;
  std::u32string points;
};

// The cluster that holds the unit at `at` (the last one when `at` is the line's end), by the
// rules that join code points into terminal cells, and as long as a cell keeps: a line of
// thousands of marks costs each key a walk, not a walk for each mark.
Cluster cluster_at(std::u16string_view text, std::size_t at) {
  Cluster cluster;
  for (std::size_t next = 0; next < text.size();) {
    const std::size_t start = next;
    const char32_t point = next_point(text, next);
    if (!cluster.points.empty() && (cluster.points.size() == vt::kMaxClusterPoints ||
                                    !vt::continues_cluster(cluster.points, point))) {
      if (start > at) break;
      cluster = {start, start, {}};
    }
    cluster.points += point;
    cluster.end = next;
  }
  return cluster;
}

// Backspace takes an emoji whole (a pictograph's sequence, a flag, a keycap, a character in its
// emoji form), but only the last code point of any other cluster: a letter keeps its base when its
// accent goes, as desktop fields have it, though the arrows and Delete step over both.
bool goes_whole(std::u32string_view points) {
  if (points.empty()) return false;
  return vt::is_pictograph(points.front()) || vt::is_regional_indicator(points.front()) ||
         points.find_first_of(U"\uFE0F\u20E3") != std::u32string_view::npos;
}

std::size_t backspace_start(std::u16string_view text, std::size_t caret) {
  const Cluster cluster = cluster_at(text, caret - 1);
  if (goes_whole(cluster.points)) return cluster.start;
  const bool pair = caret >= 2 && is_low_surrogate(text[caret - 1]) && is_high_surrogate(text[caret - 2]);
  return caret - (pair ? 2 : 1);
}

}  // namespace

std::size_t caret_step(std::u16string_view text, std::size_t caret, CaretStep step) {
  switch (step) {
    case CaretStep::Back:
      return caret == 0 ? 0 : cluster_at(text, caret - 1).start;
    case CaretStep::Forward:
    case CaretStep::Delete:
      return caret >= text.size() ? caret : cluster_at(text, caret).end;
    case CaretStep::Backspace:
      return caret == 0 ? 0 : backspace_start(text, caret);
  }
  return caret;
}

}  // namespace velbrin::text_field
