#pragma once

// The "Open this file?" card: the waiting file's name and the reason it asks, with "Cancel" and
// "Open anyway", over a dimmed window whose press cancels.

#include "runtime/file_open_records.h"
#include "runtime/view_element.h"

namespace velbrin::panes {

runtime::AppElement open_confirmation_view(const runtime::PendingOpenFile& pending,
                                           const theme::ThemeTokens& palette);

}  // namespace velbrin::panes
