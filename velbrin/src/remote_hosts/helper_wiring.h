#pragma once

// The process's road to remote helpers: one bootstrap cache over the helper builds carried in
// this executable, connections limited by the probe time-out, and the remote diagnostics lines.

#include <string>

#include "remote/helper_access.h"
#include "remote/helper_deploy.h"

namespace velbrin::remote_hosts {

// The local wall-clock time as "HH:MM:SS.mmm".
std::string log_timestamp();

// The process-wide deployer (created on first use).
remote::HelperDeployer& process_helper_deployer();

// Helper access for the session lists and status polls of this process.
remote::HelperAccess process_helper_access();

}  // namespace velbrin::remote_hosts
