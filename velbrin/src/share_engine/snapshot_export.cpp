/*
 * Takes a consistent copy of a terminal, encodes it and queues it for one joiner on the share's
 * relay. The relay lock is taken once for the copy and once for the hand-over, and is free in
 * between while the encoding runs. Because the share can end or be replaced in that gap, both
 * locked steps of an export compare the generation before they use the relay. Errors come back as
 * text, and those from capture or encoding are also recorded on the relay if it still belongs to
 * this share.
 */
#include "share_engine/snapshot_export.h"

#include <fmt/format.h>

#include "base/log.h"
#include "relay/snapshot_codec.h"
#include "vt/parser_snapshot.h"
#include "vt/screen_snapshot.h"

namespace velbrin::share_engine {
namespace {

using session::RelayStopKind;

// The generation tells one share of a terminal from the next, so a late export for share 3 leaves
// the relay of share 4 alone. The caller holds relay_lock, which guards both fields.
bool still_this_share(const session::HostRelayState& relay, std::uint64_t generation) {
  return relay.generation == generation && relay.active;
}

// Records a failure on the share's relay unless the share ended, another share took the terminal
// meanwhile or the relay had already stopped.
void record_snapshot_failure(session::Terminal& terminal, std::uint64_t generation, const std::string& text) {
  // Taken here, so a caller must have let go of the relay lock first; export_steps calls this only
  // after capture_for_share has returned.
  std::lock_guard relay_lock(terminal.relay_lock);
  if (still_this_share(terminal.relay, generation))
    session::fail_host_relay(terminal.relay, RelayStopKind::export_failed, text);
}

// The parser and the screen, copied with the relay lock held by the caller: the reader thread
// feeds output only under that lock, so nothing reaches the screen between the sequence and the
// copy.
expected<relay::TerminalSnapshot, std::string> capture_with_relay_locked(session::Terminal& terminal) {
  // Locks nest in the order relay, parser, screen. Both inner ones stay held to the end of the
  // function, so parser state, screen, grid size and sequence all describe the same moment.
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

expected<relay::TerminalSnapshot, std::string> capture_for_share(session::Terminal& terminal,
                                                                 std::uint64_t generation) {
  std::lock_guard relay_lock(terminal.relay_lock);
  if (!still_this_share(terminal.relay, generation))
    return fail(std::string("sharing ended before terminal snapshot export"));
  if (terminal.relay.stop) return fail(terminal.relay.stop->message);
  auto snapshot = capture_with_relay_locked(terminal);
  if (!snapshot) return fail(fmt::format("terminal snapshot export failed: {}", snapshot.error()));
  return snapshot;
}

expected<void, std::string> deliver(session::Terminal& terminal, std::uint64_t generation,
                                    session::TerminalSnapshotMessage message) {
  std::lock_guard relay_lock(terminal.relay_lock);
  auto& relay = terminal.relay;
  constexpr std::string_view kEnded = "sharing ended before terminal snapshot delivery";
  // Checked again because the lock was free during encoding: without this, the snapshot of an
  // ended share could enter the queue of the share that followed it.
  if (!still_this_share(relay, generation)) return fail(std::string(kEnded));
  if (relay.stop) return fail(relay.stop->message);
  if (!relay.sender) {
    session::fail_host_relay(relay, RelayStopKind::queue_full, "host relay sender is unavailable");
    return fail(std::string(kEnded));
  }
  // Never waits: a full queue stops the share. A refused message wipes its bytes as it goes.
  if (relay.sender->try_send(std::move(message)) != session::RelaySendResult::sent) {
    session::fail_host_relay(relay, RelayStopKind::queue_full, "host relay snapshot queue is full");
    return fail(std::string("host relay queue is full; sharing stopped"));
  }
  return {};
}

expected<void, std::string> export_steps(session::Terminal& terminal, std::uint64_t generation,
                                         const relay::ShareId& client_id) {
  auto snapshot = capture_for_share(terminal, generation);
  if (!snapshot) {
    record_snapshot_failure(terminal, generation, snapshot.error());
    return fail(snapshot.error());
  }
  // Read now, because the next step moves the snapshot into the encoder.
  const auto terminal_seq = snapshot->terminal_seq;
  // No lock is held while compressing and hashing.
  auto encoded = relay::encode_terminal_snapshot(std::move(*snapshot));
  if (!encoded) {
    auto text = fmt::format("terminal snapshot encoding failed: {}", encoded.error().text());
    record_snapshot_failure(terminal, generation, text);
    return fail(std::move(text));
  }
  session::TerminalSnapshotMessage message{
      relay::Bytes(encoded->compressed.begin(), encoded->compressed.end()), encoded->descriptor, client_id,
      terminal_seq};
  // The message holds its own copy of the bytes, so the encoder's buffer is wiped here, before
  // delivery and whatever its outcome.
  relay::wipe_vector(encoded->compressed);
  return deliver(terminal, generation, std::move(message));
}

}  // namespace

// Checks neither generation nor the active flag, so it also works on a terminal that is not being
// shared.
expected<relay::TerminalSnapshot, std::string> capture_terminal_snapshot(session::Terminal& terminal) {
  std::lock_guard relay_lock(terminal.relay_lock);
  return capture_with_relay_locked(terminal);
}

expected<void, std::string> export_host_snapshot(session::Terminal& terminal, std::uint64_t generation,
                                                 const relay::ShareId& client_id) {
  auto exported = export_steps(terminal, generation, client_id);
  if (!exported) log::info("velbrin", "Live Share host snapshot failed: {}", exported.error());
  return exported;
}

}  // namespace velbrin::share_engine
