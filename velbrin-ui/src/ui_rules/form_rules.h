#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin::ui_rules {

// An unsigned 32-bit decimal as typed: trimmed, an optional leading "+", digits only.
std::optional<std::uint32_t> read_form_number(std::string_view text);

// The part of the scheduled-input editor's form that decides whether a preset chip is drawn
// as selected: four entries, the minute-unit flags of the first two, three enable flags and
// three numbers with the copies saved when the form opened.
struct PresetChipForm {
  std::string entry_a;
  std::string entry_b;
  std::string entry_c;
  std::string entry_d;
  bool unit_a = false;  // entry A counts in units of 60
  bool unit_b = false;
  bool flag_p = false;
  bool flag_q = false;
  bool flag_r = false;
  std::array<std::uint32_t, 3> numbers{};
  std::array<std::uint32_t, 3> saved_numbers{};
};

// Preset kinds 0, 1 and 2 compare against the form; any other kind never matches.
struct PresetChip {
  std::uint8_t kind = 0;
  std::uint32_t value = 0;
};

bool preset_matches_entry(const PresetChip& preset, const PresetChipForm& form);

}  // namespace velbrin::ui_rules
