#pragma once

// How the remote status loop folds each new batch into the one it posted before, so that values
// a poll could not see (a host briefly silent) are not lost.

#include <optional>

#include "remote_hosts/session_status_job.h"

namespace velbrin::remote_hosts {

// Statuses keep the new list's order and keys; a status takes the missing fields of the previous
// one of its key while the session identity is unchanged, sub-agents and the task even across a
// change, and activity and turn state never. Helper entries accumulate by key, in key order. An
// unanswered key counts the polls missed in a row up to kMissesCounted, so that the first misses
// are posted even when the statuses are not new.
RemoteStatusBatch merge_remote_status_batch(RemoteStatusBatch fresh,
                                            const std::optional<RemoteStatusBatch>& previous);

}  // namespace velbrin::remote_hosts
