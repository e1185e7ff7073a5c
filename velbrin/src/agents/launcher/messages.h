#pragma once

// The launcher overlay: recent launches and locations. Each variant keeps its catalogue number
// (message_catalogue.h).

#include "agent_state/launch_records.h"
#include "remote_hosts/remote_claude_files.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::agents {

// Per project folder on an SSH host, the transcript file names found in its Claude Code folder.
using RemoteTranscriptListing = remote_hosts::RemoteTranscriptListing;

struct ToggleLauncherOverlay {
  static constexpr std::uint16_t kNumber = 148;
  bool new_session = false;
  friend bool operator==(const ToggleLauncherOverlay&, const ToggleLauncherOverlay&) = default;
};
struct CloseLauncherOverlay {
  static constexpr std::uint16_t kNumber = 149;
  friend bool operator==(const CloseLauncherOverlay&, const CloseLauncherOverlay&) = default;
};
struct RemoteClaudeTranscriptsListed {
  static constexpr std::uint16_t kNumber = 150;
  RemoteTranscriptListing listing;
  friend bool operator==(const RemoteClaudeTranscriptsListed&,
                         const RemoteClaudeTranscriptsListed&) = default;
};
struct ResumeRecentLaunch {
  static constexpr std::uint16_t kNumber = 151;
  std::string session_id;  // the stored list can change between showing a row and its click
  friend bool operator==(const ResumeRecentLaunch&, const ResumeRecentLaunch&) = default;
};
struct LaunchAgentInProject {
  static constexpr std::uint16_t kNumber = 152;
  std::string project_id;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const LaunchAgentInProject&, const LaunchAgentInProject&) = default;
};
struct ToggleLauncherProjectRow {
  static constexpr std::uint16_t kNumber = 153;
  std::string key;
  friend bool operator==(const ToggleLauncherProjectRow&, const ToggleLauncherProjectRow&) = default;
};
struct LaunchAgentInFolder {
  static constexpr std::uint16_t kNumber = 154;
  std::string path;
  agent_state::AgentLocation location;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const LaunchAgentInFolder&, const LaunchAgentInFolder&) = default;
};
struct ForgetRecentLocation {
  static constexpr std::uint16_t kNumber = 155;
  std::string path;
  agent_state::AgentLocation location;
  friend bool operator==(const ForgetRecentLocation&, const ForgetRecentLocation&) = default;
};
struct ToggleLauncherLocationRow {
  static constexpr std::uint16_t kNumber = 156;
  std::string key;
  friend bool operator==(const ToggleLauncherLocationRow&, const ToggleLauncherLocationRow&) = default;
};
// The row of a recent launch stands for the stored launches of that project, agent and session.
struct ForgetRecentSession {
  static constexpr std::uint16_t kNumber = 335;
  std::optional<std::string> project_id;
  std::string project_name;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  std::string session_id;
  friend bool operator==(const ForgetRecentSession&, const ForgetRecentSession&) = default;
};

// The family's variants, in catalogue order.
using LauncherMessages =
    runtime::MessageTypeList<ToggleLauncherOverlay, CloseLauncherOverlay, RemoteClaudeTranscriptsListed,
                             ResumeRecentLaunch, LaunchAgentInProject, ToggleLauncherProjectRow,
                             LaunchAgentInFolder, ForgetRecentLocation, ToggleLauncherLocationRow,
                             ForgetRecentSession>;

}  // namespace velbrin::agents
