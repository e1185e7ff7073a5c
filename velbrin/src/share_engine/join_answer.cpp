/*
 * Turns the broker's messages after a join into one result: the accepted JoinOk, or an error whose
 * flag tells the reconnect loop whether to try again. await_join_ok reads messages in turn, checks
 * a JoinOk with acceptable_join_ok and sorts refusals with final_join_error.
 */
#include "share_engine/join_answer.h"

#include "share_engine/texts.h"

namespace velbrin::share_engine {
namespace {

namespace control = relay::control;

// A window from 1 to 64 chunks is accepted; 0 or 65 makes the JoinOk unacceptable.
constexpr std::uint32_t kMaxAttachmentWindow = 64;

// A code outside this list counts as passing, so a reconnecting viewer tries again after it.
bool final_join_error(relay::ControlErrorCode code) {
  using relay::ControlErrorCode;
  return code == ControlErrorCode::ProtocolMismatch || code == ControlErrorCode::UnknownRoom ||
         code == ControlErrorCode::RoomClosed || code == ControlErrorCode::TokenRevoked ||
         code == ControlErrorCode::InviteInvalid;
}

}  // namespace

bool acceptable_join_ok(const control::JoinOk& answer, const relay::ShareId& sid) {
  return answer.sid == sid && answer.attachment_credit_chunks >= 1 &&
         answer.attachment_credit_chunks <= kMaxAttachmentWindow;
}

expected<control::JoinOk, JoinAnswerError> await_join_ok(BrokerConnection& connection,
                                                         const relay::ShareId& sid,
                                                         const JoinAnswerTexts& texts,
                                                         const KeepWaiting& keep_waiting) {
  // Fixed once before the loop, so a stream of pings cannot stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + kHandshakeTimeout;
  for (;;) {
    auto message = connection.wait_message(deadline, keep_waiting);
    if (!message) return fail(JoinAnswerError{std::string(texts.timed_out)});
    // A failure at end of stream falls through to the next check and is worded as a close.
    if (message->kind == BrokerMessage::Kind::Failed && !message->end_of_stream)
      return fail(JoinAnswerError{std::string(texts.read_failed) + message->error});
    if (message->kind == BrokerMessage::Kind::Closed || message->kind == BrokerMessage::Kind::Failed)
      return fail(JoinAnswerError{std::string(texts.closed)});
    if (message->kind != BrokerMessage::Kind::Text) continue;
    auto parsed = relay::parse_control_message(
        std::string_view(reinterpret_cast<const char*>(message->data.data()), message->data.size()));
    if (!parsed) return fail(JoinAnswerError{std::string(texts.invalid), true});
    // A JoinOk that fails the check matches none of the branches below and ends as an unexpected,
    // final answer.
    if (auto* ok = std::get_if<control::JoinOk>(&*parsed); ok && acceptable_join_ok(*ok, sid)) return *ok;
    if (auto* error = std::get_if<control::Error>(&*parsed))
      return fail(JoinAnswerError{control_error_text(error->code), final_join_error(error->code)});
    if (std::holds_alternative<control::Ping>(*parsed)) {
      if (auto pong = encode_share_control(connection, control::Pong{}); !pong)
        return fail(JoinAnswerError{pong.error()});
      continue;
    }
    return fail(JoinAnswerError{std::string(texts.unexpected), true});
  }
}

}  // namespace velbrin::share_engine
