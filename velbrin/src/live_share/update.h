#pragma once

// The update of the Live Share family: the share and join dialogs, the recent sessions, a pane's
// room and the attachments and downloads that travel through it.

#include "clipboard/clipboard.h"
#include "desktop/desktop_opener.h"
#include "live_share/messages.h"
#include "live_share/slices.h"
#include "runtime/message_family.h"
#include "runtime/task.h"

namespace velbrin::live_share {

// What the family takes from the update besides the slices.
struct LiveShareContext {
  bool isolated = false;
  clipboard::Clipboard* clipboard = nullptr;
  desktop::DesktopOpener* desktop = nullptr;
};

runtime::Task update_live_share(const LiveShareSlices& slices,
                                runtime::FamilyMessage<LiveShareMessages>& message,
                                const LiveShareContext& context);

}  // namespace velbrin::live_share
