#pragma once
// The loopback web host: bound to 127.0.0.1 only, serving the web client and the JSON API until
// its handle goes away.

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
  explicit WebHostHandle(std::unique_ptr<RunningWebHost> host, std::string workbench_address);
  ~WebHostHandle();
  WebHostHandle(const WebHostHandle&) = delete;
  WebHostHandle& operator=(const WebHostHandle&) = delete;

  // "http://127.0.0.1:<port>/#key=<key>": the key only in the fragment, which browsers never send.
  const std::string& workbench_address() const { return workbench_address_; }
  // Whether serving has stopped.
  bool finished() const;

 private:
  std::unique_ptr<RunningWebHost> host_;
  std::string workbench_address_;
};

// Draws a fresh key, binds the loopback listener and starts serving. Writes nothing to any log.
expected<std::shared_ptr<WebHostHandle>, std::string> start_orchestrator_web_server(
    const WebHostOptions& options);

}  // namespace velbrin::orchestrator_web
