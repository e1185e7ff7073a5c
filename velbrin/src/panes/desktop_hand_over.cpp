#include "panes/desktop_hand_over.h"

#include <system_error>

#include "app_runtime/status_notice.h"
#include "desktop/file_url.h"
#include "desktop/open_safety.h"
#include "orchestrator/messages.h"
#include "panes/file_open_messages.h"

namespace velbrin::handlers {

std::string file_display_name(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return name.empty() ? path.string() : name;
}

app::Task shell_open_task(desktop::DesktopOpener* desktop, std::string url, std::string label) {
  return app::job_task(
      [desktop, url = std::move(url), label = std::move(label)]() -> app::AppMessage {
        if (desktop != nullptr && desktop->open_url(url)) return app::OpenResult{label};
        return app::OpenResult{fail(url)};
      },
      [](const app::JoinFailure& failure) -> app::AppMessage {
        return app::OpenResult{fail(app::join_failure_text(failure))};
      });
}

app::Task open_address_task(desktop::DesktopOpener* desktop,
                            std::function<app::Outcome<std::string>()> make_url, std::string failure) {
  return app::job_task(
      [desktop, make_url = std::move(make_url), failure = std::move(failure)]() -> app::AppMessage {
        const app::Outcome<std::string> url = make_url();
        if (!url) return app::ShellOpenDone{url.error()};
        if (desktop != nullptr && desktop->open_url(*url)) return app::ShellOpenDone{};
        return app::ShellOpenDone{failure};
      },
      [](const app::JoinFailure& failure) -> app::AppMessage {
        return app::ShellOpenDone{app::join_failure_text(failure)};
      });
}

void show_open_result(app::StatusNoticeState& notice, const app::OpenResult& result) {
  show_status_notice(notice,
                     result.outcome ? "opened " + *result.outcome : "open failed: " + result.outcome.error());
}

app::Task hand_url_to_desktop(const std::string& url, desktop::DesktopOpener* desktop) {
  return shell_open_task(desktop, url, url);
}

app::Task hand_file_to_desktop(app::StatusNoticeState& notice, const std::filesystem::path& path,
                               desktop::DesktopOpener* desktop) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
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

}  // namespace velbrin::handlers
