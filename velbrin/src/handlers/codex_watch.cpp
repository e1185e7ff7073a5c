/*
 * Builds the record that marks a Codex launch: its time as a file time and, on request, the
 * rollout ids that already exist locally.
 */
#include "handlers/codex_watch.h"

#include "app_streams/local_status_poll.h"
#include "handlers/session_rows.h"
#include "project_view/codex/codex_status.h"

namespace velbrin::handlers {

remote_hosts::CodexLaunchRecord codex_watch_record(std::chrono::system_clock::time_point launched_at,
                                                   bool list_local_rollouts) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(launched_at.time_since_epoch()).count();
  // A launch time that cannot be converted is recorded as 0.
  remote_hosts::CodexLaunchRecord record{.launched_at = unix_ms_to_file_time(ms).value_or(0),
                                         .baseline_ids = {}};
  // Without the request, or when no Codex home is found, the baseline stays empty.
  if (list_local_rollouts) {
    if (const auto home = app_streams::LocalStatusFolders::current(false).codex_home)
      record.baseline_ids = project_view::list_codex_rollouts(*home);
  }
  return record;
}

}  // namespace velbrin::handlers
