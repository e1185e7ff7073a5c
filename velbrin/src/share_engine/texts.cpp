/*
 * Turns relay codes and transfer progress into the sentences and labels a user reads, and decides
 * what happens to commands that arrive during a reconnect. The text functions keep no state: each
 * maps its arguments to a new string. Upload progress has two renderings, a full row with byte
 * counts and a short tab suffix with a percentage, and they treat a finished upload differently.
 * The reconnect function is the exception, since it moves data out of the command it is given.
 */
#include "share_engine/texts.h"

#include <fmt/format.h>

#include <limits>

#include "ui_text/labels.h"

namespace velbrin::share_engine {

using relay::AttachmentAbortReason;
using relay::CloseReason;
using relay::ControlErrorCode;

// The switch has no default label, so the compiler can warn when a new reason is left out. A value
// outside the enumerators reaches the last return and reads like ProtocolError.
std::string close_reason_text(CloseReason reason) {
  switch (reason) {
    case CloseReason::HostStopped:
      return "sharing stopped";
    case CloseReason::HostDisconnected:
      return "Live Share host disconnected";
    case CloseReason::HostReconnectTimeout:
      return "Live Share host did not reconnect before the room expired";
    case CloseReason::BrokerShutdown:
      return "Live Share broker shut down";
    case CloseReason::IdleTimeout:
      return "Live Share room expired while idle";
    case CloseReason::RelayBackpressure:
      return "Live Share stopped because the relay was congested";
    case CloseReason::ProtocolError:
      return "Live Share broker closed the room";
  }
  return "Live Share broker closed the room";
}

std::string control_error_text(ControlErrorCode code) {
  switch (code) {
    case ControlErrorCode::ProtocolMismatch:
      return "Live Share protocol version mismatch";
    case ControlErrorCode::AuthenticationFailed:
      return "Live Share broker authentication failed";
    // Both codes leave the user in the same position, with no room to join, so they share one
    // sentence.
    case ControlErrorCode::UnknownRoom:
    case ControlErrorCode::RoomClosed:
      return "Live Share room is already closed";
    case ControlErrorCode::HostUnavailable:
      return "Live Share host is temporarily unavailable";
    case ControlErrorCode::TokenRevoked:
    case ControlErrorCode::InviteInvalid:
      return "Live Share invite was revoked or replaced";
    case ControlErrorCode::SlowConsumer:
      return "Live Share stopped because a relay queue overflowed";
    case ControlErrorCode::HostCongested:
      return "Live Share broker is congested; the underlying session is still active";
    // Codes without a sentence of their own still show their display name, so a newly added code
    // remains recognisable in the message.
    default:
      return fmt::format("Live Share broker rejected the session: {}", relay::display_name(code));
  }
}

std::string attachment_abort_text(AttachmentAbortReason reason) {
  switch (reason) {
    case AttachmentAbortReason::Rejected:
      return "attachment was rejected by the host";
    case AttachmentAbortReason::TooLarge:
      return "attachment exceeds the broker limit";
    case AttachmentAbortReason::InvalidMetadata:
      return "attachment metadata is invalid";
    case AttachmentAbortReason::InvalidChunk:
      return "attachment data is invalid";
    case AttachmentAbortReason::WindowExceeded:
      return "attachment exceeded its relay window";
    case AttachmentAbortReason::IntegrityMismatch:
      return "attachment integrity verification failed";
    case AttachmentAbortReason::Timeout:
      return "attachment transfer timed out";
    case AttachmentAbortReason::HostUnavailable:
      return "Live Share host is unavailable";
    case AttachmentAbortReason::StagingFailed:
      return "host could not stage the attachment";
    case AttachmentAbortReason::IngestFailed:
      return "host could not attach the file";
    case AttachmentAbortReason::UnsupportedTarget:
      return "file download is not supported for this host target";
    case AttachmentAbortReason::NotFound:
      return "host file was not found";
    case AttachmentAbortReason::NotRegularFile:
      return "host path is not a regular file";
    case AttachmentAbortReason::UnsafeType:
      return "host file type is not safe to open";
    case AttachmentAbortReason::ReadFailed:
      return "host file could not be read";
    case AttachmentAbortReason::ReceiverUnavailable:
      return "Live Share receiver is unavailable";
    case AttachmentAbortReason::OpenFailed:
      return "downloaded file could not be opened";
  }
  // Reached only by a value outside the enumerators, which then reads as a plain rejection.
  return "attachment was rejected by the host";
}

std::string oversized_terminal_text(std::uint16_t columns, std::uint16_t rows) {
  return fmt::format("Live Share host's terminal of {} columns and {} rows is larger than a viewer shows",
                     columns, rows);
}

// The unit is chosen from the exact byte count, before rounding. So 1023 gives "1023 B", while
// 1048575 is still below one MiB and rounds up to "1024.0 KiB" instead of changing to MiB.
std::string transfer_size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kKiB = 1024;
  constexpr std::uint64_t kMiB = 1024 * 1024;
  if (bytes < kKiB) return fmt::format("{} B", bytes);
  // Tenths rounded half up; 128-bit so that no byte count overflows.
  const auto tenths = [&](std::uint64_t unit) {
    // Adding half a unit before the division does the rounding. For 1536 bytes in KiB this is
    // (15360 + 512) / 1024 = 15, shown as "1.5"; for 1996 bytes it is (19960 + 512) / 1024 = 19,
    // shown as "1.9".
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(bytes) * 10 + unit / 2) / unit);
  };
  if (bytes < kMiB) {
    const auto t = tenths(kKiB);
    return fmt::format("{}.{} KiB", t / 10, t % 10);
  }
  const auto t = tenths(kMiB);
  return fmt::format("{}.{} MiB", t / 10, t % 10);
}

// Builds the row from the current stage, then appends the failure of an earlier upload if there
// was one. The name and raw byte counts are passed along unchanged beside the text.
std::optional<UploadRow> transfer_status_label(const share_state::AttachmentProgress& progress,
                                               const std::optional<std::string>& previous_failure) {
  std::string label;
  const auto& stage = progress.stage;
  if (std::holds_alternative<share_state::attachment_stage::Done>(stage)) return std::nullopt;
  if (std::holds_alternative<share_state::attachment_stage::Queued>(stage)) {
    label = "Queued for relay…";
  } else if (std::holds_alternative<share_state::attachment_stage::AwaitingCredit>(stage)) {
    label = "Waiting for Host credit…";
  } else if (std::holds_alternative<share_state::attachment_stage::Sending>(stage)) {
    // Until the first bytes are counted, the row keeps the same wording as AwaitingCredit, so it
    // does not show "0 B" of the total.
    label = progress.done == 0 ? "Waiting for Host credit…"
                               : fmt::format("{} / {}", transfer_size_text(progress.done),
                                             transfer_size_text(progress.total));
  } else if (std::holds_alternative<share_state::attachment_stage::Verifying>(stage)) {
    label = "Verifying and staging on Host…";
  } else if (const auto* failed = std::get_if<share_state::StageFailed>(&stage)) {
    label = fmt::format("Upload failed: {}", failed->text);
  }
  // A row that has itself failed shows just its own reason; an older failure beside it would leave
  // unclear which one applies.
  if (!std::holds_alternative<share_state::StageFailed>(stage) && previous_failure)
    label = fmt::format("{} · previous failure: {}", label, *previous_failure);
  return UploadRow{progress.name, std::move(label), progress.done, progress.total};
}

namespace {

// Whole percent, rounded down and capped at 100: 199 of 200 gives 99, and a count above the total
// still gives 100. An empty file has a total of zero and counts as complete, which also avoids
// dividing by zero.
std::uint64_t percent_done(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 100;
  // The test comes before the multiplication because done * 100 would wrap around for very large
  // counts.
  const auto scaled = done > std::numeric_limits<std::uint64_t>::max() / 100
                          ? std::numeric_limits<std::uint64_t>::max()
                          : done * 100;
  return std::min<std::uint64_t>(100, scaled / total);
}

}  // namespace

// Words the same stage from the reader's side: 21 of 50 bytes sent is "upload 42%" for the joiner
// and "receive 42%" for the host. Unlike transfer_status_label, a finished transfer still yields
// text here, so the caller decides when to drop the suffix.
std::string attachment_label_suffix(std::string_view role, const share_state::AttachmentProgress& progress,
                                    const std::optional<std::string>& last_failure, TransferSide side) {
  const bool joiner = side == TransferSide::Joiner;
  std::string stage;
  const auto& current = progress.stage;
  if (std::holds_alternative<share_state::attachment_stage::Queued>(current)) {
    stage = "attach queued";
  } else if (std::holds_alternative<share_state::attachment_stage::AwaitingCredit>(current)) {
    stage = "waiting for host";
  } else if (std::holds_alternative<share_state::attachment_stage::Sending>(current)) {
    stage = fmt::format("{} {}%", joiner ? "upload" : "receive", percent_done(progress.done, progress.total));
  } else if (std::holds_alternative<share_state::attachment_stage::Verifying>(current)) {
    stage = joiner ? "host ingest" : "ingest";
  } else if (std::holds_alternative<share_state::attachment_stage::Done>(current)) {
    stage = "attached";
  } else if (const auto* failed = std::get_if<share_state::StageFailed>(&current)) {
    // Failure texts can be long and this one shares a tab label with other parts, so it is
    // shortened. The upload row shows the same text in full.
    stage = fmt::format("attach failed: {}", ui_text::truncate_with_ellipsis(failed->text, 28));
  }
  std::string extra;
  // Has a tighter limit than a current failure, because it is added after the stage text and not
  // in place of it.
  if (!std::holds_alternative<share_state::StageFailed>(current) && last_failure)
    extra = fmt::format(" · last failure: {}", ui_text::truncate_with_ellipsis(*last_failure, 24));
  return fmt::format(" [{} · {}{}]", role, stage, extra);
}

// Counterpart of attachment_label_suffix for files going from host to viewer. It takes no earlier
// failure, so a failure shows only while it is the current stage. Sending and Receiving are
// separate stages, so their wording does not depend on the side.
std::string file_fetch_label_suffix(std::string_view role, const share_state::FileFetchProgress& progress,
                                    TransferSide side) {
  const bool joiner = side == TransferSide::Joiner;
  // Computed for every stage but shown for Sending and Receiving alone. An empty file shows 100%
  // there.
  const auto percent = percent_done(progress.done, progress.total);
  std::string stage;
  const auto& current = progress.stage;
  if (std::holds_alternative<share_state::fetch_stage::Requested>(current)) {
    stage = "file requested";
  } else if (std::holds_alternative<share_state::fetch_stage::Preparing>(current)) {
    stage = joiner ? "host preparing" : "preparing file";
  } else if (std::holds_alternative<share_state::fetch_stage::Offered>(current)) {
    stage = joiner ? "waiting for download" : "waiting for viewer";
  } else if (std::holds_alternative<share_state::fetch_stage::Sending>(current)) {
    stage = fmt::format("send {}%", percent);
  } else if (std::holds_alternative<share_state::fetch_stage::Receiving>(current)) {
    stage = fmt::format("download {}%", percent);
  } else if (std::holds_alternative<share_state::fetch_stage::Verifying>(current)) {
    stage = "verifying file";
  } else if (std::holds_alternative<share_state::fetch_stage::Done>(current)) {
    stage = joiner ? "downloaded" : "sent";
  } else if (const auto* failed = std::get_if<share_state::StageFailed>(&current)) {
    stage = fmt::format("download failed: {}", ui_text::truncate_with_ellipsis(failed->text, 28));
  }
  return fmt::format(" [{} · {}]", role, stage);
}

// An empty command means that the controller is gone, which ends the reconnect. Attachments are
// kept for later and a file fetch is refused at once; both return success, so the reconnect goes
// on.
expected<void, std::string> relay_command_during_reconnect(std::optional<RelayCommand> command,
                                                           std::deque<QueuedAttachment>& carry_over) {
  if (!command) return fail(std::string("relay controller closed"));
  if (auto* queued = std::get_if<relay_command::QueueAttachments>(&*command)) {
    // Appended at the back, so attachments queued by several commands during one reconnect keep
    // the order in which they arrived.
    for (auto& attachment : queued->attachments) carry_over.push_back(std::move(attachment));
    return {};
  }
  if (auto* fetch = std::get_if<relay_command::FetchFile>(&*command)) {
    // The fetch slot is free again before the requester hears back.
    { const FetchGuard released = std::move(fetch->guard); }
    // The requester gets the error through its own reply, not through this function's result,
    // which would end the reconnect for everyone.
    fetch->reply.set_value(fail(std::string("Live Share host is reconnecting")));
    return {};
  }
  // Any other kind of command ends the reconnect.
  return fail(std::string("relay disconnected"));
}

}  // namespace velbrin::share_engine
