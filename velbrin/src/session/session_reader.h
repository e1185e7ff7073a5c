#pragma once

// The per-session output threads: the child's output goes through the terminal into the screen,
// the agent-session scanner looks at the same bytes, and each chunk asks for its redraw.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "os/pty_process.h"
#include "pty_input/session_writer.h"
#include "redraw/redraw_signal.h"
#include "session/terminal.h"

namespace velbrin::session {

// Output read ahead of the parser at most: the child's writes wait once this much waits.
inline constexpr std::size_t kReadAheadBytes = 256 * 1024;
// One read's most; a pseudo-terminal hands over less at a time.
inline constexpr std::size_t kReadSize = 64 * 1024;
inline constexpr std::size_t kReaderStackSize = 2 * 1024 * 1024;
// The session's two output threads, told apart where CPU is counted by thread.
inline constexpr std::string_view kReaderThreadName = "velbrin-reader";
inline constexpr std::string_view kParserThreadName = "velbrin-parser";
// While output streams in, the parser is woken once this much has gathered or this long after
// its last take, whichever comes first: well within a frame, so nothing shows later. A read that
// waited this long for output came after a quiet spell. The size is one whole batch of the
// parser's: woken at half of one, it took most of its batches in a flood from the few KiB read
// while it parsed the batch before, and slept about twice as often.
inline constexpr std::size_t kParserWakeBytes = 32 * 1024;
inline constexpr std::chrono::microseconds kParserHold{1000};

struct CapturedAgentSession {
  std::string session_id;
  std::string cwd;
};

// What the agent-session scanner saw in one chunk.
struct ScanReport {
  std::optional<std::uint32_t> remote_pid;  // absent: unknown (or the scanner is disabled)
  std::optional<CapturedAgentSession> captured;
};

// The marker scanner of agent launches; it keeps its own state between chunks.
class AgentSessionScanner {
 public:
  virtual ~AgentSessionScanner() = default;
  virtual ScanReport scan_remote_pid_marker(std::string_view bytes) = 0;
};

// A session's shared record of its agent: the reader scans under the lock, and what was captured
// outlives the session (a profile's pane saves it when it closes).
struct ScannerState {
  std::mutex lock;
  std::unique_ptr<AgentSessionScanner> scanner;  // none: nothing is scanned
  std::optional<std::uint32_t> last_remote_pid;
  std::optional<CapturedAgentSession> captured;
};

// Sees every chunk of the child's output before the terminal does; none: nothing is copied.
using OutputCopy = std::function<void(std::string_view)>;

struct SessionReaderParts {
  std::shared_ptr<Terminal> terminal;
  std::shared_ptr<ScannerState> scanner;
  std::shared_ptr<SessionWriter> writer;
  std::shared_ptr<std::atomic<bool>> exited;
  std::shared_ptr<std::atomic<bool>> bell;
  std::optional<std::string> exit_notice;
  redraw::RedrawSignal* signal = &redraw::redraw_signal();
  OutputCopy output_copy;
};

// Installs the screen's reply and bell callbacks and starts the session's two threads: one
// drains the pseudo-terminal into a bounded queue of chunks, the other parses them into the
// screen, but output after a quiet spell that finds the parser asleep with nothing queued is
// parsed where it was read; once per session. Fails with the reason when the output cannot be
// read or a thread cannot start (the session is then marked exited once the parser has taken
// what was read).
expected<void, std::string> start_session_reader(const os::ChildProcessHandle& handle,
                                                 SessionReaderParts parts);

// The pane's exit watch: marks the session exited and redraws its state once the child ends,
// whichever of this and the reader's end of stream comes first.
expected<void, std::string> watch_session_exit(os::ChildProcessHandle& handle,
                                               std::shared_ptr<std::atomic<bool>> exited,
                                               redraw::RedrawSignal& signal = redraw::redraw_signal());

// "YYYY-MM-DD HH:MM:SS.cc" in local time.
std::string local_timestamp_hundredths(std::chrono::system_clock::time_point now);

}  // namespace velbrin::session
