/*
 * Declares the steps of the scheduled-input store, from text to records and back, together with
 * the two limits on its history. Loading applies the limits itself; the write functions do not.
 */
#pragma once

// Scheduled deliveries kept across restarts (scheduled_inputs.json).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/io_error.h"
#include "stores/scheduled_input.h"

namespace velbrin::stores {

// Unfinished top-level records count towards this limit too, but only finished ones are removed
// for it.
inline constexpr std::size_t kTopLevelHistoryCap = 128;
// Limit handed to prune_round_history, separate from the top-level one.
inline constexpr std::size_t kFinishedRoundCap = 256;

strict_json::JsonResult<std::vector<ScheduledInput>> parse_scheduled_inputs(std::string_view text);
std::optional<std::string> render_scheduled_inputs(const std::vector<ScheduledInput>& records);
// Active records first by due time, then finished ones; finished history capped.
void order_and_cap_scheduled_inputs(std::vector<ScheduledInput>& records);

std::optional<std::filesystem::path> scheduled_inputs_path();
std::vector<ScheduledInput> load_scheduled_inputs(const std::optional<std::filesystem::path>& path);
// Returns the error to the caller, unlike save_scheduled_inputs, which logs it.
expected<void, IoError> write_scheduled_inputs_json(const std::optional<std::filesystem::path>& path,
                                                    const std::vector<ScheduledInput>& records);
void save_scheduled_inputs(const std::optional<std::filesystem::path>& path,
                           const std::vector<ScheduledInput>& records);

}  // namespace velbrin::stores
