#pragma once

// The sentences live share shows for what the relay reports, and the upload strip's rows.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "relay/control_codes.h"
#include "share_engine/relay_handle.h"
#include "share_state/progress.h"

namespace velbrin::share_engine {

// Whatever made a sealed frame fail to open: the other side is not told which check failed.
inline constexpr std::string_view kFrameAuthenticationFailed =
    "Live Share encrypted frame authentication failed";
// A control message naming another room, or one this side of a room never receives.
inline constexpr std::string_view kForeignControlData =
    "Live Share broker sent control data for a different room or role";

// The largest grid a joined terminal takes from a host: its two screens then hold about 40 MiB,
// and the largest pane of an 8K screen in the smallest font is well under it.
inline constexpr std::uint64_t kMaxJoinedGridCells = std::uint64_t{1} << 20;
// Why a share ended on a host's resize to a grid above kMaxJoinedGridCells.
std::string oversized_terminal_text(std::uint16_t columns, std::uint16_t rows);

std::string close_reason_text(relay::CloseReason reason);
std::string control_error_text(relay::ControlErrorCode code);
std::string attachment_abort_text(relay::AttachmentAbortReason reason);
// Bytes, KiB or MiB, rounded half up to one decimal.
std::string transfer_size_text(std::uint64_t bytes);

struct UploadRow {
  std::string name;
  std::string label;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool operator==(const UploadRow&) const = default;
};
// None once the attachment is done.
std::optional<UploadRow> transfer_status_label(const share_state::AttachmentProgress& progress,
                                               const std::optional<std::string>& previous_failure);

enum class TransferSide : std::uint8_t { Joiner, Host };

// The transfer part of a shared or joined pane's tab label, e.g. " [Relay · upload 42%]".
std::string attachment_label_suffix(std::string_view role, const share_state::AttachmentProgress& progress,
                                    const std::optional<std::string>& last_failure, TransferSide side);
std::string file_fetch_label_suffix(std::string_view role, const share_state::FileFetchProgress& progress,
                                    TransferSide side);

// A relay command that arrives while a joined session reconnects: success keeps the reconnect
// going; a reason text ends it. Attachments wait in `carry_over` until the room is back.
expected<void, std::string> relay_command_during_reconnect(std::optional<RelayCommand> command,
                                                           std::deque<QueuedAttachment>& carry_over);

}  // namespace velbrin::share_engine
