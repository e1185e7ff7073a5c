#pragma once

// A request of the orchestrator session host for the desktop session of one Manager run, and
// the one-shot channel on which the GUI answers it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace velbrin::app {

struct RunRef {
  std::string run_id;
  std::uint64_t task_revision = 0;
  std::string launch_id;
  friend bool operator==(const RunRef&, const RunRef&) = default;
};

struct SessionHostRequest {
  std::string manager_id;
  RunRef run;
  std::filesystem::path registry_root;
  std::optional<std::filesystem::path> catalog_path;
  friend bool operator==(const SessionHostRequest&, const SessionHostRequest&) = default;
};

// Accepted: `session_id` "velbrin:{pane}" and no error; refused: a code in `error`.
struct SessionHostResponse {
  bool accepted = false;
  std::optional<std::string> error;
  std::optional<std::string> session_id;
  friend bool operator==(const SessionHostResponse&, const SessionHostResponse&) = default;
};

// Both ends of one answer. Copies share the channel (a cloned message answers the same caller);
// only the first response sent is kept.
class SessionHostReply {
 public:
  SessionHostReply();

  // False when a response was already sent or the waiting side has gone.
  bool send(SessionHostResponse response) const;
  // The waiting side: the response, or none when `timeout` passed first.
  std::optional<SessionHostResponse> wait_for(std::chrono::milliseconds timeout) const;
  // The waiting side stops waiting; later sends fail.
  void abandon() const;

  friend bool operator==(const SessionHostReply& a, const SessionHostReply& b) {
    return a.state_ == b.state_;
  }

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace velbrin::app
