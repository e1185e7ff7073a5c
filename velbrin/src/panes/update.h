#pragma once

// The update of the pane family: a pane's terminal events, its resizes and drag ticks, and the
// ends and keys of the input claims held over panes.

#include <cstdint>
#include <functional>

#include "agent_state/state.h"
#include "clipboard/clipboard.h"
#include "desktop/desktop_opener.h"
#include "panes/attachments.h"
#include "panes/messages.h"
#include "panes/pane_grids.h"
#include "pathlink/link_candidate.h"
#include "runtime/input_claims_state.h"
#include "runtime/message_family.h"
#include "runtime/overlay_request.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// A path clicked in a joined pane is the host's: Live Share fetches it from there and opens it
// here.
using FetchFromHost = std::function<runtime::Task(dock::PaneId pane, const pathlink::LinkCandidate& clicked)>;

// What the family takes from the update besides the slices.
struct PanesContext {
  // None: pastes and copies do nothing.
  clipboard::Clipboard* clipboard = nullptr;
  desktop::DesktopOpener* desktop = nullptr;
  // Whether the primary mouse button is held right now.
  std::function<bool()> button_down;
  // The windows' content, on which a font zoom lays the grids out again.
  WindowContentView content;
  runtime::OverlayRequest request;
  // A claim's end closes the overlay it was made for and a claimed key goes to that overlay: both
  // reach every feature's overlays, so the root does them.
  std::function<runtime::Task(std::uint64_t claim_id)> end_claim;
  std::function<runtime::Task(const ClaimedPaneKeyPressed&)> claimed_key;
  // A press into a pane closes the agents' session actions menu and launcher, whose backdrops the
  // pane's own surface covers.
  std::function<void()> close_agent_overlays;
  // A joined pane's files are its host's: the root hands in Live Share's ways there.
  SendToHost send_to_host;
  FetchFromHost fetch_from_host;
};

runtime::Task update_panes(runtime::PanesState& panes, agent_state::AgentsState& agents,
                           runtime::StatusNoticeState& notice, runtime::WorkspaceState& workspace,
                           runtime::InputClaimsState& claims, runtime::FamilyMessage<PaneMessages>& message,
                           const PanesContext& context);

}  // namespace velbrin::panes
