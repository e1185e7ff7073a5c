/*
 * Turns the main window's place into a few lines of text and back, and converts it between logical
 * units and screen pixels. Saving runs from main_window_place, which picks the size worth keeping
 * and converts it to pixels, through window_place_text to an atomic write. Loading reads the file
 * under a size limit and parses it with read_window_place_text. The loaded place is still in
 * pixels, so it has to pass through place_in_logical_units before placed_window_settings, which
 * copies the values unchanged.
 */
#include "workspace/window_place_file.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <vector>

#include "base/file_read.h"
#include "base/log.h"
#include "base/unicode_text.h"
#include "os/atomic_write.h"
#include "os/private_folder.h"

namespace velbrin::workspace {
namespace {

// Far beyond any screen; a larger number is not a place this program wrote.
constexpr int kLargestCoordinate = 1'000'000;
constexpr int kLargestSide = 100'000;
constexpr std::uint64_t kMaxFileBytes = 4096;

// The words are views into the line, so the text behind it must outlive them. A run of blanks and
// tabs separates only once: "size   800 600" gives three words, and a line of blanks gives none.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find_first_of(" \t");
    words.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  return words;
}

std::optional<int> whole_number(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the test of end is what refuses
  // "12px" and "3.5". A number too large for an int arrives as an error.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// The two numbers after the line's word; none unless both read within the bounds.
std::optional<std::pair<int, int>> number_pair(const std::vector<std::string_view>& words, int low,
                                               int high) {
  if (words.size() != 3) return std::nullopt;
  const std::optional<int> first = whole_number(words[1], low, high);
  const std::optional<int> second = whole_number(words[2], low, high);
  if (!first || !second) return std::nullopt;
  return std::pair(*first, *second);
}

// Halves go away from zero: 100.5 becomes 101 and -100.5 becomes -101.
int rounded(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

std::string window_place_text(const runtime::WindowPlace& place) {
  std::string text;
  if (place.position)
    text += fmt::format("position {} {}\n", rounded(place.position->x), rounded(place.position->y));
  text += fmt::format("size {} {}\nmaximized {}\n", rounded(place.size.width), rounded(place.size.height),
                      place.maximized ? "yes" : "no");
  return text;
}

std::optional<runtime::WindowPlace> read_window_place_text(std::string_view text) {
  runtime::WindowPlace place;
  bool sized = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The comment is cut off before the words are counted, so "size 800 600 # wide" still has the
    // three words number_pair insists on.
    const std::vector<std::string_view> words =
        words_of(trim_unicode_white_space(line.substr(0, line.find('#'))));
    if (words.empty()) continue;
    if (words[0] == "position") {
      if (const auto xy = number_pair(words, -kLargestCoordinate, kLargestCoordinate))
        place.position = element::Point{static_cast<float>(xy->first), static_cast<float>(xy->second)};
    } else if (words[0] == "size") {
      // A later size line that does not read leaves an earlier good one in force. Sides start at
      // 1, while a position may be negative, as on a screen to the left of the main one.
      if (const auto wh = number_pair(words, 1, kLargestSide)) {
        place.size = {static_cast<float>(wh->first), static_cast<float>(wh->second)};
        sized = true;
      }
    } else if (words[0] == "maximized" && words.size() == 2 && (words[1] == "yes" || words[1] == "no")) {
      place.maximized = words[1] == "yes";
    }
  }
  if (!sized) return std::nullopt;
  return place;
}

std::optional<runtime::WindowPlace> main_window_place(const runtime::WorkspaceState& workspace) {
  if (!workspace.main_window) return std::nullopt;
  const auto found = workspace.window_states.find(*workspace.main_window);
  if (found == workspace.window_states.end()) return std::nullopt;
  const runtime::WindowState& window = found->second;
  // A window that has only ever been maximized knows no other size than that one.
  const bool normal_known = window.normal_size.width > 0 && window.normal_size.height > 0;
  // Position and size are chosen by the same test, so they always describe the same state of the
  // window. For a maximized window with a known normal size, the place kept is the one it returns
  // to when restored.
  const runtime::WindowPlace place{normal_known ? window.normal_position : window.position,
                                   normal_known ? window.normal_size : window.window_size, window.maximized};
  // Written as a negated test so that a NaN side is refused too, since comparing NaN with 0 is
  // false.
  if (!(place.size.width > 0 && place.size.height > 0)) return std::nullopt;
  return place_in_pixels(place, workspace.zoom_level);
}

void save_window_place(const runtime::WorkspaceState& workspace,
                       const std::optional<std::filesystem::path>& config_dir) {
  const std::optional<runtime::WindowPlace> place = main_window_place(workspace);
  // Returning before anything is written leaves a file from an earlier run as it was.
  if (!place || !config_dir) return;
  if (auto created = os::create_private_folders(*config_dir); !created) {
    log::info(log::kApp, "window place: mkdir failed: {}", created.error().message);
    return;
  }
  if (auto written = os::write_file_atomically(*config_dir / kWindowPlaceFileName, window_place_text(*place),
                                               os::kPrivateFileMode);
      !written) {
    log::info(log::kApp, "window place: write failed: {}", written.error().message);
  }
}

std::optional<runtime::WindowPlace> load_window_place(
    const std::optional<std::filesystem::path>& config_dir) {
  if (!config_dir) return std::nullopt;
  auto read = read_small_file(*config_dir / kWindowPlaceFileName, kMaxFileBytes);
  if (!read || !*read) return std::nullopt;
  return read_window_place_text(**read);
}

runtime::WindowSettings placed_window_settings(runtime::WindowSettings settings,
                                               const runtime::WindowPlace& logical) {
  settings.size = logical.size;
  settings.position = logical.position;
  settings.maximized = logical.maximized;
  return settings;
}

runtime::WindowPlace place_in_logical_units(const runtime::WindowPlace& pixels, float zoom_level) {
  const float scale = runtime::interface_scale_divisor(zoom_level);
  runtime::WindowPlace place = pixels;
  // An unknown position stays unknown. With a divisor of 2, a window of 1601 by 900 pixels becomes
  // 800.5 by 450 units; fractions are kept here, and only the way back to pixels rounds.
  if (place.position) place.position = element::Point{place.position->x / scale, place.position->y / scale};
  place.size = {place.size.width / scale, place.size.height / scale};
  return place;
}

runtime::WindowPlace place_in_pixels(const runtime::WindowPlace& logical, float zoom_level) {
  // Whole pixels: a logical unit times the scale is a pixel only up to the float's rounding.
  const float scale = runtime::interface_scale(zoom_level);
  const auto pixels = [scale](float units) { return std::round(units * scale); };
  runtime::WindowPlace place = logical;
  if (place.position) place.position = element::Point{pixels(place.position->x), pixels(place.position->y)};
  place.size = {pixels(place.size.width), pixels(place.size.height)};
  return place;
}

}  // namespace velbrin::workspace
