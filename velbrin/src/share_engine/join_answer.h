#pragma once

// The broker's answer to a joiner's join: the first join and the viewer reconnect read it the
// same way and word its failures each in their own sentences.

#include <string>
#include <string_view>

#include "base/expected.h"
#include "relay/control_message.h"
#include "share_engine/broker_connection.h"

namespace velbrin::share_engine {

struct JoinAnswerTexts {
  std::string_view timed_out;
  std::string_view closed;
  std::string_view read_failed;  // followed by the connection's own error text
  std::string_view invalid;
  std::string_view unexpected;
};

inline constexpr JoinAnswerTexts kJoinAnswerTexts{
    "Live Share join timed out", "Live Share broker closed during join",
    "Live Share broker read failed: ", "Live Share broker sent invalid control data",
    "Live Share broker sent an unexpected join response"};
inline constexpr JoinAnswerTexts kReconnectAnswerTexts{
    "Live Share viewer reconnect timed out", "Live Share broker closed during viewer reconnect",
    "Live Share broker read failed while reconnecting: ", "Live Share broker sent invalid reconnect data",
    "Live Share broker sent an unexpected reconnect response"};

// Final failures cannot improve by trying again.
struct JoinAnswerError {
  std::string text;
  bool final = false;
  bool operator==(const JoinAnswerError&) const = default;
};

// A join_ok for the room asked for, with an attachment window the transfers can use.
bool acceptable_join_ok(const relay::control::JoinOk& answer, const relay::ShareId& sid);

// Waits for the room's join_ok within one handshake deadline, answering pings meanwhile; a
// `keep_waiting` that says no ends the wait as a time-out.
expected<relay::control::JoinOk, JoinAnswerError> await_join_ok(BrokerConnection& connection,
                                                                const relay::ShareId& sid,
                                                                const JoinAnswerTexts& texts,
                                                                const KeepWaiting& keep_waiting = {});

}  // namespace velbrin::share_engine
