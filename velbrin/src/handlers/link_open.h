#pragma once

// Opening a link clicked in a terminal pane through the desktop. Web pages go out only as http
// or https addresses; local folders and documents go out as file addresses after the checks of
// local_file_open_allowed (no program or script is ever handed over). Everything else, and every
// refusal, leaves a status notice.

#include "app/app_state.h"
#include "app/task.h"
#include "desktop/desktop_opener.h"
#include "pathlink/link_target.h"

namespace velbrin::handlers {

app::Task open_clicked_link(app::App& app, const pathlink::LinkTarget& link, desktop::DesktopOpener* desktop);

}  // namespace velbrin::handlers
