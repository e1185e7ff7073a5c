/*
 * Makes an address inside a job and hands it to the desktop, answering `ShellOpenDone` with an
 * error text or, on success, with none.
 */
#include "orchestrator/address_open.h"

#include "orchestrator/messages.h"

namespace velbrin::orchestrator {

runtime::Task open_address_task(desktop::DesktopOpener* desktop,
                                std::function<runtime::Outcome<std::string>()> make_url,
                                std::string failure) {
  return runtime::job_task(
      [desktop, make_url = std::move(make_url), failure = std::move(failure)]() -> runtime::AppMessage {
        const runtime::Outcome<std::string> url = make_url();
        if (!url) return ShellOpenDone{url.error()};
        // A null desktop and a refused address both end in the caller's `failure` text. The
        // pointer is not owned, so the desktop must outlive the job.
        if (desktop != nullptr && desktop->open_url(*url)) return ShellOpenDone{};
        return ShellOpenDone{failure};
      },
      [](const runtime::JoinFailure& failure) -> runtime::AppMessage {
        return ShellOpenDone{runtime::join_failure_text(failure)};
      });
}

}  // namespace velbrin::orchestrator
