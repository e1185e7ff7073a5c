#pragma once

// One connection of the session host: read the request line, check it, hand it to the desktop
// and write back the answer.

#include <chrono>
#include <string_view>

#include "os/unique_fd.h"
#include "session_host/request_channel.h"

namespace velbrin::session_host {

// The answer to one request line (its trailing white space still on).
SessionHostResponse answer_request_line(std::string_view line, std::string_view token,
                                        RequestSender& requests, std::chrono::milliseconds answer_wait);

// Serves one accepted connection and closes it. A line that cannot be read, is not UTF-8 or is
// too long gets no reply at all.
// The request line must be complete within `line_deadline` of the call.
void serve_connection(os::UniqueFd connection, std::string_view token, RequestSender& requests,
                      std::chrono::milliseconds answer_wait, std::chrono::milliseconds line_deadline);

}  // namespace velbrin::session_host
