/*
 * Captures a terminal's parser and screen state as one snapshot, encodes it and queues it for one
 * client on the host relay's sender. The relay lock is held during the capture and again for the
 * send, but not during the encoding between them. The generation passed in ties the work to one
 * share, so a late result neither reaches nor stops a newer share.
 */
#include "live_share/snapshot_export.h"

#include <fmt/format.h>

#include "relay/snapshot_codec.h"
#include "vt/parser_snapshot.h"
#include "vt/screen_snapshot.h"

namespace velbrin::live_share {
namespace {

// Records a failure on the share's relay unless another share took the terminal meanwhile.
void record_snapshot_failure(session::Terminal& terminal, std::uint64_t generation, std::string text,
                             session::RelayStopKind kind) {
  std::lock_guard relay_lock(terminal.relay_lock);
  // An earlier stop is kept, so the first cause is the one recorded.
  if (terminal.relay.generation != generation || !terminal.relay.active || terminal.relay.stop) return;
  terminal.relay.stop = session::RelayStop{kind, std::move(text)};
}

}  // namespace

expected<relay::TerminalSnapshot, std::string> capture_terminal_snapshot(session::Terminal& terminal) {
  // Lock order is relay, parser, screen. All three are held to the end, so code that takes them
  // can't move the parser, the screen or relay.sequence between the reads.
  std::lock_guard relay_lock(terminal.relay_lock);
  std::lock_guard parser_lock(terminal.output.parser_mutex);
  auto parser = vt::parser_snapshot(terminal.output.parser.parser_state());
  vt::LockedScreen& shared = *terminal.screen();
  std::lock_guard screen_lock(shared.mutex);
  auto screen = vt::export_screen_snapshot(shared.screen);
  if (!screen) return fail(std::string(relay::snapshot_validation_error_text(screen.error())));
  auto snapshot = relay::build_terminal_snapshot(std::move(*screen), terminal.relay.sequence,
                                                 shared.screen.cols, shared.screen.rows, std::move(parser));
  if (!snapshot) return fail(std::string(relay::snapshot_validation_error_text(snapshot.error())));
  return std::move(*snapshot);
}

expected<void, std::string> export_host_snapshot(session::Terminal& terminal, std::uint64_t generation,
                                                 const relay::ShareId& client_id) {
  auto snapshot = capture_terminal_snapshot(terminal);
  if (!snapshot) {
    auto text = fmt::format("terminal snapshot export failed: {}", snapshot.error());
    record_snapshot_failure(terminal, generation, text, session::RelayStopKind::export_failed);
    return fail(std::move(text));
  }
  // Read before the move below gives the snapshot away.
  const auto terminal_seq = snapshot->terminal_seq;
  auto encoded = relay::encode_terminal_snapshot(std::move(*snapshot));
  if (!encoded) {
    auto text = fmt::format("terminal snapshot encoding failed: {}", encoded.error().text());
    record_snapshot_failure(terminal, generation, text, session::RelayStopKind::export_failed);
    return fail(std::move(text));
  }
  session::TerminalSnapshotMessage message{
      relay::Bytes(encoded->compressed.begin(), encoded->compressed.end()), encoded->descriptor, client_id,
      terminal_seq};
  // The message holds its own copy by now, so the wipe leaves the payload intact.
  relay::wipe_vector(encoded->compressed);

  std::lock_guard relay_lock(terminal.relay_lock);
  auto& relay = terminal.relay;
  // The share may have ended or been replaced while the lock was free, so this check runs under
  // the same lock as the send.
  if (relay.generation != generation || !relay.active || !relay.sender) {
    return fail(std::string("host relay sender is unavailable"));
  }
  if (relay.sender->try_send(std::move(message)) != session::RelaySendResult::sent) {
    // Any result but sent stops the relay, unless a stop is already recorded.
    if (!relay.stop)
      relay.stop =
          session::RelayStop{session::RelayStopKind::queue_full, "host relay snapshot queue is full"};
    return fail(std::string("host relay snapshot queue is full"));
  }
  return {};
}

}  // namespace velbrin::live_share
