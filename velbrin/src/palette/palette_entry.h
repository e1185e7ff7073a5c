#pragma once

// One row of the command palette: what it shows, what choosing it does, and its category.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "agent_state/launch_records.h"
#include "runtime/ids.h"

namespace velbrin::palette {

// The order is the grouping order of an empty query and the ranking's second key.
enum class PaletteCategory : std::uint8_t { Session = 0, Launch = 1, Prompt = 2 };

namespace action {
struct LiveSession {
  std::uint64_t slot = 0;  // the terminal's position in the session table
  friend bool operator==(const LiveSession&, const LiveSession&) = default;
};
// Carries the launch's session id rather than its row: the stored list can change while the
// palette is open.
struct RecentSession {
  std::string session_id;
  friend bool operator==(const RecentSession&, const RecentSession&) = default;
};
struct HistorySession {
  std::string session_id;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const HistorySession&, const HistorySession&) = default;
};
struct ProjectLaunch {
  std::string project_id;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const ProjectLaunch&, const ProjectLaunch&) = default;
};
struct LocationLaunch {
  std::string path;
  agent_state::AgentLocation target;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const LocationLaunch&, const LocationLaunch&) = default;
};
struct PromptText {
  std::string text;  // as recorded, not condensed
  friend bool operator==(const PromptText&, const PromptText&) = default;
};
struct PromptSession {
  std::string session_id;
  friend bool operator==(const PromptSession&, const PromptSession&) = default;
};
struct OpenSettings {
  friend bool operator==(const OpenSettings&, const OpenSettings&) = default;
};
struct JoinLiveSession {
  friend bool operator==(const JoinLiveSession&, const JoinLiveSession&) = default;
};
struct TestAgentBridge {
  friend bool operator==(const TestAgentBridge&, const TestAgentBridge&) = default;
};
// Opens the schedule editor for the pane the palette was opened over.
struct ScheduleInput {
  dock::PaneId pane;
  friend bool operator==(const ScheduleInput&, const ScheduleInput&) = default;
};
}  // namespace action

using PaletteAction =
    std::variant<action::LiveSession, action::RecentSession, action::HistorySession, action::ProjectLaunch,
                 action::LocationLaunch, action::PromptText, action::PromptSession, action::OpenSettings,
                 action::JoinLiveSession, action::TestAgentBridge, action::ScheduleInput>;

struct PaletteEntry {
  std::string title;
  std::optional<std::string> subtitle;  // also matched against the query
  PaletteAction action;
  std::optional<PaletteAction> secondary_action;  // offered by the row's small button
  PaletteCategory category = PaletteCategory::Session;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

}  // namespace velbrin::palette
