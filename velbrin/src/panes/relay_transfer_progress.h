#pragma once

// The transfer card of a joined or shared pane: the attachment moving through the room, as the
// live share upload row words it.

#include <optional>

#include "pane_table/pane_table.h"
#include "panes/pane_overlays.h"

namespace velbrin::panes {

// A joined pane shows its outgoing attachment, a shared pane the incoming one; none while no
// attachment is under way or once it is done.
std::optional<TransferProgress> relay_transfer_progress(const pane_table::PaneSession& session);

}  // namespace velbrin::panes
