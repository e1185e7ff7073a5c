#pragma once

// The "Open this file?" card: the waiting file's name and the reason it asks, with "Cancel" and
// "Open anyway", over a dimmed window whose press cancels.

#include "app_runtime/file_open_records.h"
#include "app_runtime/view_element.h"

namespace velbrin::view {

AppElement open_confirmation_view(const app::PendingOpenFile& pending, const theme::ThemeTokens& palette);

}  // namespace velbrin::view
