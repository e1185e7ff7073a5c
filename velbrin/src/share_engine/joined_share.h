#pragma once

// A session joined from another machine, as the application holds it: the joiner engine's
// thread, its handle and input queue, and the terminal it keeps up to date. Dropping it leaves
// the room and gives the engine a short while to end (it is not waited for beyond that).

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "base/expected.h"
#include "pty_input/session_writer.h"
#include "relay/invite.h"
#include "session/terminal.h"
#include "share_engine/engine_thread.h"
#include "share_engine/joiner_session.h"
#include "share_engine/relay_handle.h"

namespace velbrin::share_engine {

class JoinedShare {
 public:
  JoinedShare(RelayHandle handle, RelayInputQueue input, SharedWakeup wakeup,
              std::shared_ptr<session::Terminal> terminal, share_state::JoinedSessionMetadata metadata);
  JoinedShare(const JoinedShare&) = delete;
  ~JoinedShare();

  const RelayHandle& handle() const { return handle_; }
  const std::shared_ptr<session::Terminal>& terminal() const { return terminal_; }
  const share_state::JoinedSessionMetadata& metadata() const { return metadata_; }
  // The pane's input: every write goes to the host through the relay.
  std::shared_ptr<session::SessionWriter> input_writer() const;
  RelayInputWriter relay_writer() const;
  // Asks the engine to leave the room; the terminal stays as it was last seen.
  expected<void, std::string> leave() const;

 private:
  friend expected<std::unique_ptr<JoinedShare>, std::string> join_share(const relay::Invite&,
                                                                        std::filesystem::path,
                                                                        share_state::RedrawHook,
                                                                        TerminalRedrawHook,
                                                                        std::shared_ptr<std::atomic<bool>>);
  RelayHandle handle_;
  RelayInputQueue input_;
  SharedWakeup wakeup_;
  std::shared_ptr<session::Terminal> terminal_;
  share_state::JoinedSessionMetadata metadata_;
  EngineThread engine_;
};

// Blocking: enters the room, bootstraps the terminal and starts the joiner engine.
// `redraw` is asked for whenever the relay's state changes, `terminal_redraw` whenever the
// host's output or size changes the terminal; `metadata_changed` is set (before the redraw) when
// the host's published metadata changed.
expected<std::unique_ptr<JoinedShare>, std::string> join_share(
    const relay::Invite& invite, std::filesystem::path download_folder, share_state::RedrawHook redraw,
    TerminalRedrawHook terminal_redraw = {}, std::shared_ptr<std::atomic<bool>> metadata_changed = {});

}  // namespace velbrin::share_engine
