#include "client_executor/command_run.h"

#include <poll.h>
#include <signal.h>
#include <string.h>

#include <memory>
#include <thread>

#include "base/bounded_channel.h"
#include "os/pty_process.h"
#include "os/thread_start.h"
#include "os/unique_fd.h"
#include "pty_input/session_writer.h"
#include "vt/output_feed.h"

namespace velbrin::client_executor {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Kind = relay::ClientExecutorErrorKind;

constexpr std::size_t kReadChunk = 16384;
constexpr std::size_t kReaderChannelCapacity = 8;
constexpr auto kReceiveWait = 20ms;
// How long output is still taken after the exit while something the command left running holds its
// terminal open.
constexpr auto kDrainWindow = 250ms;

struct OutputChunk {
  std::string bytes;
};
struct OutputEnded {};
struct OutputFailed {};
using OutputItem = std::variant<OutputChunk, OutputEnded, OutputFailed>;
using OutputChannel = BoundedChannel<OutputItem>;

// Every chunk also goes through a terminal parser and screen, so programs that query the
// terminal get their answers on the console's input.
void pump_output(os::PtyReader reader, std::shared_ptr<OutputChannel> channel,
                 std::shared_ptr<vt::LockedScreen> screen) {
  vt::VtParser<vt::SharedScreen> parser{vt::SharedScreen(std::move(screen))};
  char buffer[kReadChunk];
  for (;;) {
    auto count = reader.read(buffer);
    if (!count) {
      channel->send(OutputFailed{});
      break;
    }
    if (*count == 0) {
      channel->send(OutputEnded{});
      break;
    }
    parser.advance(std::string_view(buffer, *count));
    if (!channel->send(OutputChunk{std::string(buffer, *count)})) break;
  }
  channel->close_sender();
}

// An 80x24 screen whose device replies go to the console's input through the bounded queue of
// a session's input, so a command that does not read its input never holds up the reading of its
// output: replies it has not taken beyond the bound are dropped, as are write failures (the
// command may have closed its input).
std::shared_ptr<vt::LockedScreen> answering_screen(os::PtyWriter writer) {
  auto screen = vt::make_locked_screen(80, 24);
  auto input = std::make_shared<session::SessionWriter>(std::move(writer));
  screen->screen.reply_callback = [input](std::string_view bytes) { (void)input->write_reply(bytes); };
  return screen;
}

struct Failure {
  Kind kind;
  const char* message;
};

// Whether every holder of the terminal whose master side is `master` has closed it: the reader then
// comes to the end of the output, having read all that was written.
bool terminal_closed(int master) {
  pollfd entry{master, 0, 0};
  return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLHUP) != 0;
}

// One command from spawn to its final event.
class Run {
 public:
  Run(const relay::BridgeExecuteCommand& request, std::chrono::milliseconds timeout,
      const std::atomic<bool>* abort)
      : request_(request), timeout_(timeout), abort_(abort) {}

  std::vector<relay::BridgeCommandEvent> execute(const ProcessCommand& command) {
    events_.push_back({request_.request_id, request_.run_id, relay::BridgeEventStarted{}});
    started_ = Clock::now();
    relay::BridgeCommandEvent final_event = outcome(command);
    finish();
    events_.push_back(std::move(final_event));
    return std::move(events_);
  }

 private:
  relay::BridgeCommandEvent failed(Failure failure) {
    return make_failure_event(request_, failure.kind, failure.message);
  }

  relay::BridgeCommandEvent outcome(const ProcessCommand& command) {
    auto child = os::spawn_pty_child(command_spawn_request(command));
    if (!child) return failed({Kind::SpawnFailed, "process could not start"});
    child_ = std::move(*child);
    auto writer = child_->take_writer();
    if (!writer) return failed({Kind::SpawnFailed, "process input is unavailable"});
    auto screen = answering_screen(std::move(*writer));
    auto reader = child_->clone_reader();
    auto watched = child_->clone_reader();
    if (!reader || !watched) return failed({Kind::SpawnFailed, "process output is unavailable"});
    terminal_ = std::move(*watched).take_fd();
    channel_ = std::make_shared<OutputChannel>(kReaderChannelCapacity);
    auto thread = os::start_thread({"velbrin-agent-bridge-reader", 0},
                                   [reader = std::move(*reader), channel = channel_, screen]() mutable {
                                     pump_output(std::move(reader), std::move(channel), std::move(screen));
                                   });
    if (!thread) return failed({Kind::SpawnFailed, "process output worker could not start"});
    reader_thread_ = std::move(*thread);
    return receive_until_done();
  }

  relay::BridgeCommandEvent receive_until_done() {
    std::optional<os::ExitStatus> exit_status;
    std::optional<Clock::time_point> exited_at;
    bool reader_finished = false;
    for (;;) {
      if (abort_ != nullptr && abort_->load()) return failed({Kind::Internal, "execution aborted"});
      if (!exit_status) {
        if (auto status = child_->try_wait()) {
          exit_status = status;
          if (!exited_at) exited_at = Clock::now();
        } else if (Clock::now() - started_ >= timeout_) {
          return failed({Kind::TimedOut, "execution timed out"});
        }
      }
      if (exit_status && reader_finished) return completed(*exit_status);
      // Once nothing holds the terminal, the reader ends by itself, however long a busy machine
      // keeps it from reading what the command wrote before it exited.
      if (exited_at && Clock::now() - *exited_at >= kDrainWindow && !terminal_closed(terminal_.get()))
        return completed(*exit_status);

      auto item = channel_->receive_for(kReceiveWait);
      if (std::holds_alternative<ChannelClosed>(item)) {
        reader_finished = true;
        std::this_thread::sleep_for(kReceiveWait);
      } else if (auto* chunk = std::get_if<OutputItem>(&item)) {
        if (std::holds_alternative<OutputFailed>(*chunk))
          return failed({Kind::Internal, "process output could not be read"});
        if (auto* bytes = std::get_if<OutputChunk>(chunk)) {
          if (output_.size() + bytes->bytes.size() > kCommandOutputLimit)
            return failed({Kind::OutputLimit, "output limit exceeded"});
          output_.insert(output_.end(), bytes->bytes.begin(), bytes->bytes.end());
          events_.push_back(
              {request_.request_id, request_.run_id,
               relay::BridgeEventOutput{next_sequence_++, relay::OutputStream::Stdout,
                                        relay::Bytes(bytes->bytes.begin(), bytes->bytes.end())}});
        }
      }
    }
  }

  // A child ended by a signal has no exit code here; the signal's name stands in for it.
  relay::BridgeCommandEvent completed(const os::ExitStatus& status) {
    if (!status.exit_code && !status.signal)
      return failed({Kind::Internal, "process exited without an available exit status"});
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
    relay::BridgeCompletion completion;
    completion.exit_code = status.exit_code;
    if (status.signal)
      completion.signal = sigabbrev_np(*status.signal) ? sigabbrev_np(*status.signal) : "signal";
    completion.stdout_data = output_;
    completion.number = static_cast<std::uint64_t>(elapsed);
    return {request_.request_id, request_.run_id, std::move(completion)};
  }

  // The whole process group goes, whatever the child left running, so the terminal closes and
  // the reader ends.
  void finish() {
    if (channel_) channel_->close_receiver();
    if (child_) {
      if (auto pid = child_->process_id()) ::kill(-static_cast<pid_t>(*pid), SIGKILL);
      child_->terminate(0ms);
      child_.reset();
    }
    if (reader_thread_.joinable()) reader_thread_.detach();
  }

  const relay::BridgeExecuteCommand& request_;
  std::chrono::milliseconds timeout_;
  const std::atomic<bool>* abort_;
  Clock::time_point started_;
  std::optional<os::ChildProcessHandle> child_;
  os::UniqueFd terminal_;  // the master side, watched for the last holder's close
  std::shared_ptr<OutputChannel> channel_;
  os::StartedThread reader_thread_;
  relay::Bytes output_;
  std::uint64_t next_sequence_ = 1;
  std::vector<relay::BridgeCommandEvent> events_;
};

}  // namespace

os::EnvironmentMap scrubbed_environment(const os::EnvironmentMap& from, bool ssh_client) {
  os::EnvironmentMap out;
  std::vector<std::string_view> kept = {"PATH", "HOME", "LANG"};
  if (ssh_client) kept.push_back("SSH_AUTH_SOCK");
  for (auto name : kept) {
    if (auto found = from.find(name); found != from.end()) out.emplace(found->first, found->second);
  }
  out["TERM"] = "xterm-256color";
  return out;
}

os::PtySpawnRequest command_spawn_request(const ProcessCommand& command) {
  return {command.program,
          command.args,
          command.cwd ? std::optional(command.cwd->string()) : std::nullopt,
          scrubbed_environment(os::process_environment(), !command.cwd),
          os::PtySize{80, 24},
          command.cwd_folder.get()};
}

expected<std::vector<relay::BridgeCommandEvent>, ClientExecutorError> run_bridge_command(
    ClientExecutor& executor, const relay::BridgeExecuteCommand& request, std::chrono::milliseconds bound,
    const std::atomic<bool>* abort) {
  auto prepared = executor.prepare_execute_request(request);
  if (!prepared) return fail(prepared.error());
  auto timeout = std::min(std::chrono::milliseconds(request.timeout_ms), bound);
  auto events = Run(request, timeout, abort).execute(prepared->command);
  executor.record_completion(events.back());
  return events;
}

}  // namespace velbrin::client_executor
