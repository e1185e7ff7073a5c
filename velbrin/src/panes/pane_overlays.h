#pragma once

// What the pane chrome lays over or under a pane's body: the card of files being uploaded into
// its session, the status line of a stopped session and the highlight of a tab drop target.

#include <cstdint>
#include <optional>
#include <string>

#include "dock/drop_target.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/view_element.h"
#include "vt/session_status.h"

namespace velbrin::panes {

// The pane's uploads summed: the first job's name, the counts and bytes added (saturating);
// the total is known only while every job knows its size and the sum does not overflow.
struct TransferProgress {
  std::string file_name;
  std::uint64_t file_count = 0;
  std::uint64_t done_bytes = 0;
  std::uint64_t total_bytes = 0;
  bool size_known = true;
  std::optional<std::string> message;
  friend bool operator==(const TransferProgress&, const TransferProgress&) = default;
};

// None without jobs of the pane's current session, or when they hold no file.
std::optional<TransferProgress> pane_transfer_progress(const runtime::PanesState& panes, dock::PaneId pane);

// Done bytes in ten-thousandths of the total (done beyond the total counts as all); 0 while the
// total is unknown or zero.
std::uint32_t transfer_permyriad(const TransferProgress& progress);

// The card at the bottom left of the pane.
runtime::AppElement transfer_card(const runtime::LookState& look, const TransferProgress& progress);

// The line under a stopped session's pane.
runtime::AppElement session_status_bar(const runtime::LookState& look, const vt::SessionEndState& state);

// A tinted layer over the whole group (a tab drop) or over the half a split would give.
runtime::AppElement drop_highlight_layer(const runtime::LookState& look, const dock::DropTarget& target);

}  // namespace velbrin::panes
