#pragma once

// The parser's side of a live-share snapshot: its unfinished state copied out on the host and
// restored on the joiner, so that a sequence cut by the snapshot continues in the live stream.

#include <memory>

#include "base/expected.h"
#include "relay/terminal_snapshot.h"
#include "vt/parser.h"
#include "vt/shared_screen.h"

namespace velbrin::vt {

relay::ParserSnapshot parser_snapshot(const VtParserState& state);

// A parser in the snapshot's state driving `screen`; the snapshot's check code when it does not
// pass validation (the handle is then released).
expected<VtParser<SharedScreen>, relay::SnapshotValidationError> restore_parser_state(
    std::shared_ptr<LockedScreen> screen, relay::ParserSnapshot snapshot);

}  // namespace velbrin::vt
