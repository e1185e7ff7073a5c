#include "session_host/host_connection.h"

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "session_host/host_token.h"
#include "session_host/loopback_socket.h"
#include "session_host/session_host.h"

namespace velbrin::session_host {
namespace {

// The text without Unicode white space at its end (so "\r\n" endings are accepted).
std::string_view trim_end(std::string_view line) {
  const std::string_view trimmed = trim_unicode_white_space(line);
  if (trimmed.empty()) return {};
  return line.substr(0, static_cast<std::size_t>(trimmed.data() - line.data()) + trimmed.size());
}

}  // namespace

SessionHostResponse answer_request_line(std::string_view line, std::string_view token,
                                        RequestSender& requests, std::chrono::milliseconds answer_wait) {
  // The shape is checked before the token, so a malformed line never learns about the token.
  auto wire = read_wire_request(trim_end(line));
  if (!wire) return host_refusal(kInvalidRequest);
  if (!tokens_equal(wire->token, token)) return host_refusal(kUnauthorized);

  auto [reply, answer] = make_reply_channel();
  if (!requests.send(SessionHostCall{std::move(wire->request), std::move(reply)})) {
    return host_refusal(kSessionHostUnavailable);
  }
  std::optional<SessionHostResponse> response = answer.wait_for(answer_wait);
  if (!response) return host_refusal(kSessionHostTimeout);
  return std::move(*response);
}

void answer_gathered_line(GatheredLine gathered, std::string_view token, RequestSender& requests,
                          std::chrono::milliseconds answer_wait) {
  const int fd = gathered.connection.get();
  if (!is_valid_utf8(gathered.line)) {
    shut_down(fd);
    return;
  }
  // The reply is written blocking, bounded by the write time-out.
  prepare_connection(fd, kConnectionTimeout, kConnectionTimeout);
  const SessionHostResponse response = answer_request_line(gathered.line, token, requests, answer_wait);
  (void)write_all(fd, write_session_host_response(response));  // a gone client is not an error
}

}  // namespace velbrin::session_host
