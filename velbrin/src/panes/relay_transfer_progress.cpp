/*
 * Builds the one-file transfer card of a pane from a snapshot of its relay or share session. The
 * relay is asked first and its answer is final: a session with a relay but no attachment there
 * shows no card, whatever its share holds.
 */
#include "panes/relay_transfer_progress.h"

#include "share_engine/texts.h"
#include "share_state/state.h"

namespace velbrin::panes {
namespace {

std::optional<TransferProgress> card_of(const std::optional<share_state::AttachmentProgress>& attachment,
                                        const std::optional<std::string>& previous_failure) {
  if (!attachment) return std::nullopt;
  std::optional<share_engine::UploadRow> row =
      share_engine::transfer_status_label(*attachment, previous_failure);
  // The label code may decline to give a row, and then there is no card either.
  if (!row) return std::nullopt;
  // The row's own label stands for the card's progress line.
  return TransferProgress{.file_name = std::move(row->name),
                          .file_count = 1,
                          .done_bytes = row->done,
                          .total_bytes = row->total,
                          .message = std::move(row->label)};
}

}  // namespace

std::optional<TransferProgress> relay_transfer_progress(const pane_table::PaneSession& session) {
  if (session.relay) {
    // Attachment and error come from one snapshot, so they describe the same moment.
    const share_state::RelaySnapshot relay = share_state::relay_state_snapshot(session.relay);
    return card_of(relay.attachment, relay.transfer_error);
  }
  if (session.share) {
    const share_state::SharingSnapshot share = share_state::live_share_state_snapshot(session.share);
    return card_of(share.attachment, share.transfer_error);
  }
  return std::nullopt;
}

}  // namespace velbrin::panes
