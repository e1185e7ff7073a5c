#pragma once

// The "Open this file?" question: asked for a clicked file that is large or not a known document
// kind, answered by "Open anyway" or dropped by "Cancel". One question waits at a time.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "desktop/desktop_opener.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"

namespace velbrin::panes {

// From this size on a file counts as large (25 MiB).
inline constexpr std::uint64_t kLargeFileBytes = 26'214'400;

// The reason shown in the question, naming the kind of the file called `name`; sizes in whole MiB.
std::string open_confirmation_text(std::string_view name, bool large, std::uint64_t size, bool unknown_type);

struct OpenQuestion {
  bool needed = false;
  std::string reason;
};
OpenQuestion open_question(const std::filesystem::path& path, std::uint64_t size);

// Replaces a question still waiting.
void ask_before_opening(runtime::PanesState& panes, const std::filesystem::path& path,
                        const OpenQuestion& question, runtime::WindowId window);

// "Open anyway": takes the waiting file and returns the task that opens it; none without one.
runtime::Task open_pending_file(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                desktop::DesktopOpener* desktop);

}  // namespace velbrin::panes
