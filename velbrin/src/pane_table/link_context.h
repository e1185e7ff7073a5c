#pragma once

// Where the links that a pane shows lead: relative paths resolve against the folder its program
// is in now (the shell's folder follows every cd), else the folder the session started in. A pane
// on an SSH host shows the host's files, from the remote folder it was started in.

#include <functional>
#include <optional>

#include "pane_table/pane_table.h"
#include "pathlink/link_target.h"

namespace velbrin::pane_table {

// Web addresses only when no folder is known; paths left to the host in a joined pane.
pathlink::LinkContext pane_link_context(const PaneSession& session);

// The same, worked out again at each call from the session's program and folder: for work that
// runs later, on another thread.
std::function<pathlink::LinkContext()> live_link_context(const PaneSession& session);

// The kind of live_link_context's context, which is all underlines need: the program's folder is
// read only when the session knows no start folder to fall back to.
std::function<pathlink::LinkContextKind()> live_link_kind(const PaneSession& session);

}  // namespace velbrin::pane_table
