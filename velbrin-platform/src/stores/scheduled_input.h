/*
 * Holds the plain value types of one scheduled input, with its project and repeat plan nested as
 * optional parts, and declares the reader that fills them from JSON. The reader builds these
 * structs by position, so reordering or adding members means changing the reader as well.
 */
#pragma once

// The scheduled-input record as the store reads and writes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "projects/project_target.h"
#include "stores/scheduled_input_state.h"
#include "strict_json/strict_json.h"

namespace velbrin::stores {

// The plan for a repeated input. Plans stored without the two counts are read with both at 0.
struct RepeatSchedule {
  std::int64_t interval_ms = 0;
  std::int64_t anchor_at_ms = 0;
  std::int64_t bound_at_ms = 0;
  std::uint64_t sent_count = 0;
  std::uint64_t skipped_count = 0;
  friend bool operator==(const RepeatSchedule&, const RepeatSchedule&) = default;
};

struct ScheduledProject {
  std::optional<std::string> project_id;
  std::string name;
  std::string path;
  projects::ProjectTarget target;
  friend bool operator==(const ScheduledProject&, const ScheduledProject&) = default;
};

struct ScheduledInput {
  std::string id;
  std::uint64_t session_idx = 0;
  std::string session_token;
  std::string tool;
  std::string target_label;
  std::optional<ScheduledProject> project;
  std::optional<std::string> session_id;
  std::string text;
  bool submit = false;
  bool wait_for_ready = false;
  std::int64_t due_at_ms = 0;
  std::optional<std::int64_t> ready_deadline_ms;
  std::int64_t created_at_ms = 0;
  ScheduledInputState state = ScheduledInputState::Scheduled;
  std::optional<std::int64_t> sent_at_ms;
  std::optional<std::string> last_error;
  std::optional<RepeatSchedule> repeat;
  // Present on a round of a repeat plan. Such records are left out of the top-level history count
  // and are pruned under their own cap.
  std::optional<std::string> repeat_origin;
  std::uint64_t skipped_rounds = 0;
  friend bool operator==(const ScheduledInput&, const ScheduledInput&) = default;
};

strict_json::JsonResult<ScheduledInput> read_scheduled_input(const strict_json::JsonNode& node);

}  // namespace velbrin::stores
