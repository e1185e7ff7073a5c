#pragma once

// One session of the session probe: a child on a pseudo-terminal, its own screen fed by its own
// reader thread, the input paths for text and named keys, the capture that answers "inspect",
// and the release of the child. Nothing here is shared with the desktop's terminal panes.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "session_probe/probe_input.h"
#include "session_probe/probe_pty.h"
#include "session_probe/probe_request.h"
#include "vt/output_feed.h"

namespace velbrin::session_probe {

inline constexpr std::uint64_t kProbeScrollbackRows = 256;
inline constexpr std::size_t kReaderBlockBytes = 4096;
inline constexpr std::string_view kReaderThreadName = "manager-session-probe-reader";
// How long the child may leave a request's input, or a screen reply, untaken.
inline constexpr std::chrono::milliseconds kInputDeadline{5000};
inline constexpr std::chrono::milliseconds kReplyDeadline{500};

// The terminal lock guards the screen, the parser and the reader status. It counts as poisoned
// once parsing failed part-way: the screen can no longer be trusted.
struct ProbeTerminal {
  std::mutex lock;
  vt::Terminal terminal;  // its own screen and parser locks are only taken under `lock`
  std::uint64_t output_bytes = 0;
  bool reader_eof = false;
  std::optional<std::string> reader_error;
  bool poisoned = false;

  explicit ProbeTerminal(std::shared_ptr<vt::LockedScreen> screen) : terminal(std::move(screen)) {}
};

// The child's input behind the writer lock, shared by the request loop and the screen's replies.
struct ProbeWriter {
  std::mutex lock;
  PtyInput input;
};

struct ProbeSession {
  std::unique_ptr<ProbePty> pty;
  std::shared_ptr<ProbeWriter> writer;
  std::shared_ptr<ProbeTerminal> terminal;
  bool normalize_tabs = true;
  bool exited = false;  // set once the child was found to have exited
};

struct DeliveryResult {
  std::uint64_t written = 0;
};

struct ProbeInspection {
  bool alive = false;
  std::uint16_t cols = 0;
  std::uint16_t rows = 0;
  std::uint16_t cursor_row = 0;
  std::uint16_t cursor_col = 0;
  bool alternate_screen = false;
  InputModes modes;
  std::uint64_t output_bytes = 0;
  std::optional<std::uint32_t> pid;
  bool reader_eof = false;
  std::optional<std::string> reader_error;
  std::string screen;
  bool screen_truncated = false;
  std::string title;
};

inline constexpr std::string_view kTerminalLockPoisoned = "terminal parser lock poisoned";
inline constexpr std::string_view kChildExitedText = "session child has exited";

expected<ProbeSession, std::string> open_probe_session(const ProbeRequest& request);
expected<bool, std::string> probe_child_alive(ProbeSession& session);
expected<InputModes, std::string> snapshot_input_modes(const ProbeSession& session);
expected<DeliveryResult, std::string> write_probe_input(ProbeSession& session, std::string_view bytes);
expected<ProbeInspection, std::string> inspect_probe_session(ProbeSession& session);
// Kills the child unless it has exited, then lets go of everything; the reader thread ends by
// itself. Never fails: a failed kill is written to standard error.
void drop_probe_child(ProbeSession session);

}  // namespace velbrin::session_probe
