#pragma once

// The update of the file-open family: the answers of the desktop and the share sheet, the
// question before opening a file, and the choice among the files a clicked name matched.

#include <functional>

#include "desktop/desktop_opener.h"
#include "panes/file_open_messages.h"
#include "runtime/app_message.h"
#include "runtime/message_family.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// What the family takes from the update besides the slices.
struct FileOpenContext {
  desktop::DesktopOpener* desktop = nullptr;
  // Updates with a message the family built; its task becomes the family's.
  std::function<runtime::Task(runtime::AppMessage)> chain;
};

runtime::Task update_file_open(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                               const runtime::WorkspaceState& workspace,
                               runtime::FamilyMessage<FileOpenMessages>& message,
                               const FileOpenContext& context);

}  // namespace velbrin::panes
