/*
 * Joins the three parts of a session's token with colons, as in 4242:1700000000000000000:7.
 */
#include "pane_table/session_token.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

namespace velbrin::pane_table {

std::string session_token(const PaneSession& session) {
  using namespace std::chrono;
  const auto since_epoch = duration_cast<nanoseconds>(session.created_at.time_since_epoch()).count();
  // A time before the epoch counts as 0, because the cast would turn a negative count into a huge
  // one.
  const std::uint64_t created = since_epoch < 0 ? 0 : static_cast<std::uint64_t>(since_epoch);
  std::uint64_t identity = 0;
  // Without a terminal or a screen the identity stays 0.
  if (session.terminal && session.terminal->screen()) {
    std::lock_guard lock(session.terminal->screen()->mutex);
    identity = session.terminal->screen()->screen.render_identity;
  }
  return fmt::format("{}:{}:{}", ::getpid(), created, identity);
}

}  // namespace velbrin::pane_table
