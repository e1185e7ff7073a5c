/*
 * Reads typed numbers strictly and decides from them whether a preset chip agrees with the timing
 * form. Text that cannot be read becomes nullopt, which equals no number, so a chip is not
 * selected while a field it depends on is blank or malformed.
 */
#include "ui_rules/form_rules.h"

#include <limits>

#include "textutil/utf32.h"

namespace velbrin::ui_rules {
namespace {

std::optional<std::uint32_t> read_scaled(std::string_view text, bool hours) {
  const auto number = read_form_number(text);
  if (!number) return std::nullopt;
  if (!hours) return number;
  // Widened first so that the product cannot wrap: 71582788 hours give 4294967280 minutes and
  // pass, while 71582789 give 4294967340 and are refused.
  const std::uint64_t scaled = static_cast<std::uint64_t>(*number) * 60;
  if (scaled > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(scaled);
}

}  // namespace

std::optional<std::uint32_t> read_form_number(std::string_view text) {
  text = textutil::trim_ascii_white_space(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    // Checked after each digit, so the next multiplication fits in 64 bits however long the text
    // is.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

bool preset_matches_entry(const PresetChip& preset, const PresetChipForm& form) {
  switch (preset.kind) {
    case PresetChipKind::repeat_interval:
      // Both sides are in minutes by now: "2" in hours and "120" in minutes match the same chip of
      // 120.
      return form.repeat && read_scaled(form.interval_text, form.interval_in_hours) == preset.minutes;
    case PresetChipKind::delay:
      return !form.repeat && !form.at_time &&
             read_scaled(form.delay_text, form.delay_in_hours) == preset.minutes;
    case PresetChipKind::tomorrow_night:
      return !form.repeat && form.at_time && form.date == form.tomorrow &&
             read_form_number(form.hour_text) == 2u && read_form_number(form.minute_text) == 0u;
  }
  return false;
}

}  // namespace velbrin::ui_rules
