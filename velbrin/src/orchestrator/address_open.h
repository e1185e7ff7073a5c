#pragma once

// Handing the desktop an address that is made on the blocking pool, whose opener reports only a
// failure.

#include <functional>
#include <string>

#include "desktop/desktop_opener.h"
#include "runtime/outcome.h"
#include "runtime/task.h"

namespace velbrin::orchestrator {

// ShellOpenDone, with the failure of `make_url`, or with `failure` when the desktop did not take
// the address.
runtime::Task open_address_task(desktop::DesktopOpener* desktop,
                                std::function<runtime::Outcome<std::string>()> make_url, std::string failure);

}  // namespace velbrin::orchestrator
