#pragma once

// Handing a web address or a local file to the desktop. The desktop's handler can take its time,
// so the hand-over runs on the blocking pool and its answer comes back as OpenResult, whose
// handler leaves the notice that tells how it went.

#include <filesystem>
#include <string>

#include "desktop/desktop_opener.h"
#include "panes/file_open_messages.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"

namespace velbrin::panes {

// The file's name, else the whole path.
std::string file_display_name(const std::filesystem::path& path);

// Opens `url` on the blocking pool: OpenResult with `label` when the desktop took it, else with
// the address as the failure. Without a desktop the answer is that failure.
runtime::Task shell_open_task(desktop::DesktopOpener* desktop, std::string url, std::string label);

// "opened {label}" or "open failed: {error}".
void show_open_result(runtime::StatusNoticeState& notice, const OpenResult& result);

runtime::Task hand_url_to_desktop(const std::string& url, desktop::DesktopOpener* desktop);

// Checks the file once more right before it goes (local_open_kind) and sets the notice of a
// refusal; else the task that opens it under its display name.
runtime::Task hand_file_to_desktop(runtime::StatusNoticeState& notice, const std::filesystem::path& path,
                                   desktop::DesktopOpener* desktop);

}  // namespace velbrin::panes
