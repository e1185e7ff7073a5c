#pragma once

// The self-update records as messages carry them: the release offered to the user and the
// verified download kept for installation.

#include "self_update/update_records.h"

namespace velbrin::self_update {

// The reviewed release; versions compare byte for byte.
using UpdateInfo = release_info::ReleaseMetadata;
using PreparedUpdate = self_update::PreparedUpdate;

}  // namespace velbrin::self_update
