#include "pane_round.h"

#include <X11/keysym.h>

#include <array>

#include <fmt/format.h>

namespace velbrin::bench {
namespace {

// From the last pane the split made (bottom left) round the other three.
constexpr std::array<unsigned long, 3> kVisitArrows = {XK_Up, XK_Right, XK_Down};

}  // namespace

std::string echo_body_per_pane() {
  // mkdir is atomic: two panes starting at once never share a folder.
  return "n=0; while ! mkdir pane$n 2>/dev/null; do n=$((n+1)); done\n"
         "[ $n = 0 ] && ln -s pane0/ready ready\n"
         "cd pane$n\n"
         "stty raw -echo\nprintf '\\033[2 q\\033[H\\033[2JREADY\\r\\n'\ntouch ready\n"
         // `tee` echoes every read at once, as cat does.
         "exec tee received\n";
}

std::optional<std::string> PaneRound::split() {
  if (count_ == 1) return std::nullopt;
  return run_.split_in_four();
}

void PaneRound::enter(int visit) {
  if (visit > 0) run_.chord({XK_Alt_L, kVisitArrows[static_cast<std::size_t>(visit - 1) % 3]});
  before_ = received();
}

bool PaneRound::arrived(int keys) const {
  const std::vector<std::uintmax_t> now = received();
  for (int pane = 0; pane < count_; ++pane) {
    if (now[pane] >= before_[pane] + static_cast<std::uintmax_t>(keys)) return true;
  }
  return false;
}

std::optional<int> PaneRound::reached() {
  const std::vector<std::uintmax_t> after = received();
  std::optional<int> grown;
  for (int pane = 0; pane < count_; ++pane) {
    if (after[pane] <= before_[pane]) continue;
    if (grown) return std::nullopt;
    grown = pane;
  }
  if (!grown || visited_[static_cast<std::size_t>(*grown)]) return std::nullopt;
  visited_[static_cast<std::size_t>(*grown)] = true;
  return grown;
}

std::vector<std::uintmax_t> PaneRound::received() const {
  std::vector<std::uintmax_t> sizes;
  for (int pane = 0; pane < count_; ++pane) {
    std::error_code missing;
    const std::uintmax_t size =
        std::filesystem::file_size(run_.folder() / fmt::format("pane{}", pane) / "received", missing);
    sizes.push_back(missing ? 0 : size);
  }
  return sizes;
}

}  // namespace velbrin::bench
