#include "agents/codex/watch.h"

#include "agents/status/local_status_poll.h"
#include "panes/session_rows.h"
#include "project_view/codex/codex_status.h"

namespace velbrin::agents {

remote_hosts::CodexLaunchRecord codex_watch_record(std::chrono::system_clock::time_point launched_at,
                                                   bool list_local_rollouts) {
  remote_hosts::CodexLaunchRecord record{.launched_at = panes::file_time_of(launched_at), .baseline_ids = {}};
  if (list_local_rollouts) {
    if (const auto home = LocalStatusFolders::current(false).codex_home)
      record.baseline_ids = project_view::list_codex_rollouts(*home);
  }
  return record;
}

}  // namespace velbrin::agents
