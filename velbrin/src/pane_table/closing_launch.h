#pragma once

// What a closing agent pane leaves for resume: the session it ran, found from the pane's own
// records and the status poll, kept as a recent launch of its project.

#include <filesystem>
#include <optional>
#include <string>

#include "app/app_state.h"

namespace velbrin::pane_table {

// The folders a closing session's files are looked up in.
struct ClosingLookup {
  std::optional<std::filesystem::path> home;               // the user's profile folder
  std::optional<std::filesystem::path> claude_config_dir;  // Claude Code's per-process session files
};

// HOME, and CLAUDE_CONFIG_DIR or ".claude" in HOME.
ClosingLookup closing_lookup_from_environment();

// The agent session the pane ran, the first known of: the pane's own session id, the id the
// status poll saw for the pane, the id the pane was resumed with. A known empty id is returned
// as such; it names no session.
std::optional<std::string> closing_session_id(const app::App& app, dock::PaneId pane,
                                              const PaneSession& session, const ClosingLookup& lookup);

// "<home>/.claude/projects/<working folder as a name>/<session id>.jsonl" when the file is
// there; none without a session id, a profile folder or a working folder.
std::optional<std::filesystem::path> claude_transcript_path(const PaneSession& session,
                                                            const ClosingLookup& lookup);

// A recent launch of the pane's project, and that project's last agent, when the project is still
// in the catalog as the pane was started in it and the closing session can be resumed: a local
// Claude Code session only once it has a transcript (one closed before its first exchange has
// none), one over SSH only when its id is the polled or the resumed one.
void record_closing_launch(app::App& app, dock::PaneId pane, const PaneSession& session,
                           const ClosingLookup& lookup);

}  // namespace velbrin::pane_table
