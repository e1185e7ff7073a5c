/*
 * Enters a room on the caller's thread, then hands the live connection to an engine thread. Caller
 * and engine meet only through what both hold: the handle's command queue and relay state, the
 * input queue, the wakeup and the terminal. Leaving closes the relays and wakes the engine, which
 * ends by itself.
 */
#include "share_engine/joined_share.h"

namespace velbrin::share_engine {

JoinedShare::JoinedShare(RelayHandle handle, RelayInputQueue input, SharedWakeup wakeup,
                         std::shared_ptr<session::Terminal> terminal,
                         share_state::JoinedSessionMetadata metadata)
    : handle_(std::move(handle)),
      input_(std::move(input)),
      wakeup_(std::move(wakeup)),
      terminal_(std::move(terminal)),
      metadata_(std::move(metadata)) {}

JoinedShare::~JoinedShare() {
  (void)leave();
  // Has to follow leave(): the engine is given its limited time to end only after it was told to.
  engine_.finish_within(kEngineGoodbyeWait);
}

expected<void, std::string> JoinedShare::leave() const {
  auto closed = close_live_share_relays(handle_);
  // The engine sleeps on this same wakeup, so it looks at its queues now and not when its wait
  // slice runs out.
  wakeup_->notify();
  return closed;
}

RelayInputWriter JoinedShare::relay_writer() const {
  return RelayInputWriter(input_, handle_.commands, handle_.relay, wakeup_);
}

std::shared_ptr<session::SessionWriter> JoinedShare::input_writer() const {
  // The closure shares ownership of the writer, which lives as long as the callback does.
  auto writer = std::make_shared<RelayInputWriter>(relay_writer());
  return std::make_shared<session::SessionWriter>([writer](std::string_view bytes) {
    [[maybe_unused]] auto ignored =
        writer->write_all(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  });
}

expected<std::unique_ptr<JoinedShare>, std::string> join_share(
    const relay::Invite& invite, std::filesystem::path download_folder, share_state::RedrawHook redraw,
    TerminalRedrawHook terminal_redraw, std::shared_ptr<std::atomic<bool>> metadata_changed) {
  SharedWakeup wakeup = std::make_shared<Wakeup>();
  auto room = join_share_room(invite, wakeup);
  if (!room) return fail(room.error());
  RelayHandle handle{make_relay_command_queue(),
                     share_state::make_relay_state(room->bootstrap.metadata, std::move(redraw)),
                     make_file_transfer_state(), invite.sid};
  // Built before the thread starts, because the closure below moves the room away and the terminal
  // and metadata are taken from it here.
  auto joined = std::make_unique<JoinedShare>(handle, make_relay_input_queue(), wakeup,
                                              room->bootstrap.terminal, room->bootstrap.metadata);
  joined->engine_ =
      EngineThread([inputs = JoinerSessionInputs{std::move(*room), invite, handle, joined->input_, wakeup,
                                                 std::move(download_folder), std::move(terminal_redraw),
                                                 std::move(metadata_changed)}]() mutable {
        run_share_joiner(std::move(inputs));
      });
  return joined;
}

}  // namespace velbrin::share_engine
