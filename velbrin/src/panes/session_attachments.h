#pragma once

// Items dropped on or pasted into a pane whose session is not joined reach its program as paths
// it can open: each item is planned for where the session runs, and the plans are carried out
// on the blocking pool. A local program gets files where they are and pasted data written under
// its folder; a WSL program gets the distribution's view of the files and of pasted data staged
// for it; an SSH program gets uploaded copies, shown on an upload card meanwhile. The result
// comes back as AttachmentUploadDone.

#include <string>
#include <vector>

#include "attachments/attachment_plan.h"
#include "base/expected.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"

namespace velbrin::panes {

attachments::AttachTarget attach_target_of(const pane_table::PaneSession& session);

// One plan per item, names unique within the batch; "drop/paste not supported for this target"
// for a target that takes none.
expected<std::vector<attachments::AttachmentPlan>, std::string> plan_attachments(
    const std::vector<attachments::AttachmentItem>& items, const attachments::AttachTarget& target);

runtime::Task attach_items_to_session(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                      dock::PaneId pane, std::vector<attachments::AttachmentItem> items);

}  // namespace velbrin::panes
