#pragma once

// One request of the session host: check its line, hand it to the desktop and write back the
// answer.

#include <chrono>
#include <string_view>

#include "session_host/line_gatherer.h"
#include "session_host/request_channel.h"

namespace velbrin::session_host {

// The answer to one request line (its trailing white space still on).
SessionHostResponse answer_request_line(std::string_view line, std::string_view token,
                                        RequestSender& requests, std::chrono::milliseconds answer_wait);

// Answers a connection whose request line has been read and closes it. A line that is not
// UTF-8 gets no reply at all.
void answer_gathered_line(GatheredLine gathered, std::string_view token, RequestSender& requests,
                          std::chrono::milliseconds answer_wait);

}  // namespace velbrin::session_host
