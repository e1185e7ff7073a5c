#pragma once

// The update of the file-open family: the answers of the desktop and the share sheet, the
// question before opening a file, and the choice among the files a clicked name matched.

#include <functional>

#include "app_runtime/app_message.h"
#include "app_runtime/message_family.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "desktop/desktop_opener.h"
#include "panes/file_open_messages.h"
#include "workspace/state.h"

namespace velbrin::app {

// What the family takes from the update besides the slices.
struct FileOpenContext {
  desktop::DesktopOpener* desktop = nullptr;
  // Updates with a message the family built; its task becomes the family's.
  std::function<Task(AppMessage)> chain;
};

Task update_file_open(PanesState& panes, StatusNoticeState& notice, const WorkspaceState& workspace,
                      FamilyMessage<FileOpenMessages>& message, const FileOpenContext& context);

}  // namespace velbrin::app
