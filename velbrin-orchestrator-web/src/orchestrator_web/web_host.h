#pragma once
// The loopback web host: bound to 127.0.0.1 only, serving the web client and the JSON API until
// its handle goes away.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "base/expected.h"
#include "orchestrator_web/web_options.h"

namespace velbrin::orchestrator_web {

class RunningWebHost;

// Dropping the last reference returns at once; behind it the host stops accepting, lets commands
// already running finish, and then stops serving.
class WebHostHandle {
 public:
  explicit WebHostHandle(std::unique_ptr<RunningWebHost> host);
  ~WebHostHandle();
  WebHostHandle(const WebHostHandle&) = delete;
  WebHostHandle& operator=(const WebHostHandle&) = delete;

  // "http://127.0.0.1:<port>/": where the host serves, without anything that opens it.
  std::string address() const;
  // "http://127.0.0.1:<port>/#code=<code>" with a fresh one-time start code, which the page
  // exchanges for the key; fails when the random generator does.
  expected<std::string, std::string> new_workbench_address();
  // A page file only the user can read that opens such an address: what the browser is handed,
  // as its command line is public. Removed once its code is spent or has expired, and when the
  // host stops.
  expected<std::filesystem::path, std::string> new_workbench_page();
  // Whether serving has stopped.
  bool finished() const;
  // Stops the host and waits at most `limit` for it: true once serving has ended and the host's
  // threads are joined; false while a command still runs after that, and the host goes on
  // stopping behind the caller.
  bool stop_within(std::chrono::milliseconds limit);

 private:
  std::unique_ptr<RunningWebHost> host_;
};

// Draws a fresh key, binds the loopback listener and starts serving. Writes nothing to any log.
// A connection has a fixed time from its accept for all its request heads (keep-alive does not
// extend it), and the host holds at most `max_connections` at once.
expected<std::shared_ptr<WebHostHandle>, std::string> start_orchestrator_web_server(
    const WebHostOptions& options);

}  // namespace velbrin::orchestrator_web
