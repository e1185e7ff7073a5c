/*
 * Sends addresses and local files to the desktop's opener and words the notices about it. Both
 * hand-over functions end in shell_open_task, which does the opening in a job and turns each way
 * it can end into an OpenResult; show_open_result later makes the notice from that. A file is
 * first made absolute and sorted by kind, and a refused one gets its notice at once and an empty
 * task.
 */
#include "panes/desktop_hand_over.h"

#include <system_error>

#include "desktop/file_url.h"
#include "desktop/open_safety.h"
#include "panes/file_open_messages.h"
#include "runtime/status_notice.h"

namespace velbrin::panes {

// The name is empty for a path that ends in a separator: "/work/docs/" is shown whole,
// "/work/docs" as "docs".
std::string file_display_name(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return name.empty() ? path.string() : name;
}

runtime::Task shell_open_task(desktop::DesktopOpener* desktop, std::string url, std::string label) {
  // The job owns its strings but holds only a pointer to the opener, which must therefore live
  // until the job has run.
  return runtime::job_task(
      [desktop, url = std::move(url), label = std::move(label)]() -> runtime::AppMessage {
        if (desktop != nullptr && desktop->open_url(url)) return OpenResult{label};
        return OpenResult{fail(url)};
      },
      [](const runtime::JoinFailure& failure) -> runtime::AppMessage {
        return OpenResult{fail(runtime::join_failure_text(failure))};
      });
}

void show_open_result(runtime::StatusNoticeState& notice, const OpenResult& result) {
  show_status_notice(notice,
                     result.outcome ? "opened " + *result.outcome : "open failed: " + result.outcome.error());
}

runtime::Task hand_url_to_desktop(const std::string& url, desktop::DesktopOpener* desktop) {
  return shell_open_task(desktop, url, url);
}

runtime::Task hand_file_to_desktop(runtime::StatusNoticeState& notice, const std::filesystem::path& path,
                                   desktop::DesktopOpener* desktop) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // The error_code overload reports a failure instead of throwing. A path that cannot be made
  // absolute counts as missing, and local_open_kind is not asked about it.
  switch (error ? desktop::LocalOpenKind::missing : desktop::local_open_kind(absolute)) {
    case desktop::LocalOpenKind::missing:
      show_status_notice(notice, "not found: " + path.string());
      return {};
    case desktop::LocalOpenKind::program:
      show_status_notice(notice, "won't run programs: " + file_display_name(absolute));
      return {};
    case desktop::LocalOpenKind::special:
      show_status_notice(notice, "can't open for this target");
      return {};
    case desktop::LocalOpenKind::folder:
    case desktop::LocalOpenKind::document:
    case desktop::LocalOpenKind::other_file:
      break;
  }
  return shell_open_task(desktop, desktop::file_url(absolute), file_display_name(absolute));
}

}  // namespace velbrin::panes
