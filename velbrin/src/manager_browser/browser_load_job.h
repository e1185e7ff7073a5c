#pragma once

// The records browser's one blocking read: lists the Orchestrators of a folder or reads one view
// of the selected Orchestrator through the Manager read services. It writes nothing and never
// touches the application.

#include "manager_browser/browser_views_and_loads.h"

namespace velbrin::manager_browser {

BrowserLoadResult browser_load_job(BrowserRequest request);

}  // namespace velbrin::manager_browser
