// Arbitrary bytes read as the web host reads a request off a connection: the head through the
// host's parser and checks, an API body through the command reader. Nothing may crash, and no
// body past its bound may be taken.

#include <boost/asio/buffer.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "orchestrator_web/api_command.h"
#include "orchestrator_web/request_reader.h"
#include "orchestrator_web/server_state.h"
#include "orchestrator_web/web_options.h"

namespace {

namespace orchestrator_web = velbrin::orchestrator_web;

// The state of a host at 127.0.0.1:8080 with an all-zero key, which the corpus's requests name.
const orchestrator_web::WebServerState& host_state() {
  struct Host {
    Host() {
      orchestrator_web::WebHostOptions options;
      options.registry_root = "/nonexistent/registry";
      options.session_host_dir = "/nonexistent/session-host";
      options.launch_dir = "/nonexistent/workbench";
      orchestrator_web::init_web_server_state(state, options, "127.0.0.1:8080", std::string(64, '0'));
    }
    orchestrator_web::WebServerState state;
  };
  static const Host host;
  return host.state;
}

// Hands the parser the next of `bytes`, as the host does with what has arrived; false when it
// refused them or wanted more than there is.
bool put(orchestrator_web::RequestParser& parser, std::string_view& bytes) {
  boost::beast::error_code ec;
  const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
  bytes.remove_prefix(used);
  return !ec && used != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace ow = velbrin::orchestrator_web;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ow::RequestParser parser;
  ow::prepare_for_head(parser);
  // Without eagerness the parser stops at the end of the head, as the host's head read does.
  if (!put(parser, bytes) || !parser.is_header_done()) return 0;
  const auto decision = ow::route_request(ow::request_head(parser), host_state());
  if (!std::holds_alternative<ow::ApiRoute>(decision)) return 0;
  if (!ow::prepare_for_body(parser)) return 0;
  while (!parser.is_done())
    if (!put(parser, bytes)) return 0;
  const std::string& body = parser.get().body();
  if (body.size() > ow::kBodyLimit) std::abort();
  (void)ow::read_api_command(body);
  return 0;
}
