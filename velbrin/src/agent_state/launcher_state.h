#pragma once

// The launcher: the overlay of a window from which agent sessions start. It shows either the
// recent sessions or the new-session menu (recent locations, catalog projects and the entries
// that open the pickers and dialogs); its rows are built when it opens and after the stores
// behind them change.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "agent_state/launch_records.h"
#include "runtime/ids.h"

namespace velbrin::agent_state {

enum class LauncherKind : std::uint8_t { Recent = 0, New = 1 };

// Every row offers the three agents in this order.
inline const std::vector<session::AgentKind> kLauncherAgentChoices{
    session::AgentKind::ClaudeCode, session::AgentKind::Codex, session::AgentKind::OpenCode};

// One recent agent launch, with what its session files or its live pane last said.
struct RecentSessionRow {
  bool context_known = false;
  std::uint64_t context_used = 0;
  std::uint64_t context_limit = 0;
  std::string project_name;
  std::string session_id;
  std::string age;
  std::optional<std::string> project_id;
  std::optional<std::string> task;
  std::optional<std::string> name;
  std::optional<std::string> ai_title;
  std::optional<std::string> target_label;  // none for local projects and unknown projects
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const RecentSessionRow&, const RecentSessionRow&) = default;
};

// One place an agent was started; a local folder that has gone is `missing`.
struct RecentLocationRow {
  std::string label;  // the folder's own name
  std::string path;   // also the row's expansion key
  std::vector<session::AgentKind> agent_choices;
  std::optional<std::string> target_label;
  AgentLocation target;
  bool missing = false;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const RecentLocationRow&, const RecentLocationRow&) = default;
};

// One catalog project; its main button starts the agent last chosen for it.
struct LauncherProjectRow {
  std::string id;  // also the row's expansion key
  std::string name;
  std::vector<session::AgentKind> agent_choices;
  std::optional<std::string> target_label;
  session::AgentKind default_agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const LauncherProjectRow&, const LauncherProjectRow&) = default;
};

struct LauncherPanel {
  std::vector<RecentSessionRow> sessions;
  std::vector<RecentLocationRow> locations;
  std::vector<LauncherProjectRow> projects;
  friend bool operator==(const LauncherPanel&, const LauncherPanel&) = default;
};

struct LauncherOverlay {
  std::optional<LauncherPanel> rows;  // absent while closed
  std::optional<std::string> expanded_project;
  std::optional<std::string> expanded_location;
  std::optional<LauncherKind> visible;  // absent while closed
  // Why the session last pressed here did not start; shown above the rows until the next opening.
  std::optional<std::string> failure;

  // Closing a closed launcher changes nothing.
  void close() {
    rows.reset();
    visible.reset();
    expanded_project.reset();
    expanded_location.reset();
    failure.reset();
  }
  bool shown() const { return visible.has_value(); }
  friend bool operator==(const LauncherOverlay&, const LauncherOverlay&) = default;
};

}  // namespace velbrin::agent_state
