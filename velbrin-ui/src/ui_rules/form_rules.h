#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velbrin::ui_rules {

// An unsigned 32-bit decimal as typed: trimmed, an optional leading "+", digits only.
std::optional<std::uint32_t> read_form_number(std::string_view text);

// What of the scheduled-input editor's timing form decides whether a preset chip is drawn as
// selected: the typed numbers, their hour units, the mode switches, and the chosen day beside
// the one the "Tomorrow 02:00" chip picks, each as year, month and day.
struct PresetChipForm {
  std::string_view interval_text;
  std::string_view delay_text;
  std::string_view hour_text;
  std::string_view minute_text;
  bool interval_in_hours = false;  // an hour counts as 60 minutes
  bool delay_in_hours = false;
  bool repeat = false;
  bool at_time = false;
  std::array<std::uint32_t, 3> date{};
  std::array<std::uint32_t, 3> tomorrow{};
};

enum class PresetChipKind : std::uint8_t { repeat_interval, delay, tomorrow_night };

// A chip's kind and its minutes; the night chip's minutes are not read.
struct PresetChip {
  PresetChipKind kind = PresetChipKind::delay;
  std::uint32_t minutes = 0;
};

bool preset_matches_entry(const PresetChip& preset, const PresetChipForm& form);

}  // namespace velbrin::ui_rules
