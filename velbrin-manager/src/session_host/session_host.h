#pragma once

// The orchestrator session host: a listener on 127.0.0.1 owned by the GUI process, found by
// other local processes through orchestrator-session-host.json in the data folder. Each
// authorised request goes to the desktop as a SessionHostCall and the desktop's answer goes
// back to the client. The thread "velbrin-session-host" reads every connection's request line;
// its workers of the same name answer the complete ones.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "os/thread_start.h"
#include "session_host/request_channel.h"

namespace velbrin::session_host {

inline constexpr std::string_view kThreadName = "velbrin-session-host";

// Refusals made by the host itself.
inline constexpr std::string_view kInvalidRequest = "invalid_request";
inline constexpr std::string_view kUnauthorized = "unauthorized";
inline constexpr std::string_view kSessionHostUnavailable = "session_host_unavailable";
inline constexpr std::string_view kSessionHostTimeout = "session_host_timeout";

inline constexpr std::string_view kAnotherHostActive = "another Velbrin session host is already active";
inline constexpr std::string_view kDataDirectoryUnavailable = "Velbrin data directory unavailable";

// The request line, its newline included.
inline constexpr std::size_t kRequestLineLimit = 65'536;
inline constexpr std::size_t kReadBufferSize = 8'192;
// A connection has this long in all to send its request line, however it spaces its bytes.
inline constexpr std::chrono::milliseconds kConnectionTimeout{10'000};
// Requests answered at once, each of which may wait for the desktop; lines are read apart from
// them, so a slow or silent client holds up no worker.
inline constexpr std::size_t kConnectionWorkers = 4;
inline constexpr std::chrono::milliseconds kAnswerWait{10'000};
inline constexpr std::chrono::milliseconds kProbeTimeout{200};

// Where the host keeps its descriptor and how long it waits for the desktop's answer.
struct SessionHostSettings {
  std::optional<std::filesystem::path> data_dir;
  std::chrono::milliseconds answer_wait = kAnswerWait;
  std::chrono::milliseconds line_deadline = kConnectionTimeout;
};

// The running host, owned by the application state. Dropping it stops the host.
class SessionHost {
 public:
  // `listener` is the descriptor the thread owns and waits on; stopping shuts it down.
  SessionHost(std::filesystem::path descriptor_path, std::string token, std::uint16_t port, int listener,
              std::shared_ptr<std::atomic<bool>> stop, os::StartedThread thread,
              std::shared_ptr<RequestReceiver> requests);
  SessionHost(SessionHost&&) noexcept = default;
  SessionHost& operator=(SessionHost&&) = delete;
  ~SessionHost();

  const std::filesystem::path& descriptor_path() const { return descriptor_path_; }
  std::uint16_t port() const { return port_; }
  // The desktop's end of the request channel, shared with the stream that delivers requests.
  const std::shared_ptr<RequestReceiver>& requests() const { return requests_; }

  // Sets the stop flag, wakes the workers by shutting the listener down, removes the descriptor
  // when it is still this host's, lets go of the request channel (queued calls are answered
  // "session_host_timeout" at once) and joins the thread. Runs once; later calls do nothing.
  void stop();

 private:
  std::filesystem::path descriptor_path_;
  std::string token_;
  std::uint16_t port_ = 0;
  int listener_ = -1;
  std::shared_ptr<std::atomic<bool>> stop_;
  os::StartedThread thread_;
  std::shared_ptr<RequestReceiver> requests_;
};

// Starts the host for the process's data folder (ensure_app_paths); fails with a text that the
// GUI shows behind "[velbrin] Orchestrator session host unavailable: ".
expected<SessionHost, std::string> start_session_host();
expected<SessionHost, std::string> start_session_host(const SessionHostSettings& settings);

void stop_session_host(SessionHost& host);

}  // namespace velbrin::session_host
