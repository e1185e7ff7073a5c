/*
 * Follows an interactive Codex run through the session files that Codex writes, and reports how
 * the task's own turn starts and ends. prepare_codex_rollout belongs before the agent's start,
 * because the sessions it lists are later passed over; start_codex_rollout_observer then runs a
 * CodexObserver on its own thread. Each pass looks for new sessions, reads what was added to them
 * and hands complete lines to the session's RolloutRecords, which checks its identity and binds it
 * when the prompt appears. Once a session has bound, only that one is followed, until it closes,
 * an error occurs or a stop is requested.
 */
#include "native_session/codex_rollout.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "ledger/ledger_text.h"
#include "manager_mcp/argument_values.h"
#include "manager_storage/storage_paths.h"
#include "project_view/codex/codex_status.h"
#include "project_view/codex/codex_user_input.h"

namespace velbrin::manager {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kIdentityChanged = "Codex 会话身份发生变化，原任务结果需人工核实";
constexpr std::string_view kNewRound = "Codex 已开始新一轮对话，原任务结果需人工核实";
constexpr std::string_view kUserAddedInput = "用户已追加输入，原任务结果需人工核实";
constexpr std::string_view kTurnAborted = "Codex 本轮已中断，原任务结果需人工核实";
constexpr std::string_view kNoResultText = "Codex 本轮结束但未返回结果文字";
constexpr std::string_view kTurnError = "Codex 本轮发生错误，请在终端检查详情";
constexpr std::string_view kRolledBack = "Codex 对话已回退，原任务结果需人工核实";
constexpr std::string_view kStoppedEarly = "Codex 会话已结束且未收齐原任务结果，请人工核实";
constexpr std::string_view kUnavailable = "Codex task observation unavailable: ";
constexpr std::string_view kTooMany = "too many simultaneous Codex sessions; inspect task manually";
constexpr std::string_view kTruncated = "Codex rollout was truncated; inspect task manually";
constexpr std::string_view kRecordTooLong = "Codex rollout record exceeds observation limit";
constexpr auto kPause = std::chrono::milliseconds(100);
// Codex's interactive sessions: older versions say "cli", current ones "vscode" (a run of
// `codex exec` says "exec" and is never an interactive run's).
constexpr std::string_view kInteractiveSources[] = {"cli", "vscode"};
// Makes about 500 ms between passes, with the stop flag looked at every 100 ms.
constexpr int kPausesPerPass = 5;

// A missing member and one that is not a string both count as none.
std::optional<std::string> text_member(const Json& object, const char* name) {
  const Json* value = optional_member(object, name);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}
// A non-empty "turn_id", else none.
std::optional<std::string> turn_of(const Json& payload) {
  auto turn = text_member(payload, "turn_id");
  if (turn && turn->empty()) return std::nullopt;
  return turn;
}

bool interactive_source(const std::optional<std::string>& source) {
  return source && std::ranges::find(kInteractiveSources, *source) != std::end(kInteractiveSources);
}

// The folder must already be canonical, as prepare_codex_rollout makes it; here only the session's
// cwd is resolved. A cwd that is missing or cannot be resolved does not match.
bool same_folder(const std::optional<std::string>& cwd, const std::filesystem::path& folder) {
  if (!cwd) return false;
  auto canonical = canonicalize(*cwd);
  return canonical && same_path(*canonical, folder);
}

std::int64_t unix_ms(std::chrono::system_clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

// The position is the file offset of the next unread byte, and pending holds what was read but not
// yet closed by a line feed. The file stays open between passes.
struct FollowedRollout {
  RolloutRecords records;
  os::UniqueFd file;
  std::uint64_t position = 0;
  std::string pending;
};

// After construction only the observer's thread touches this state, so it needs no lock; the stop
// flag is the one member written from outside.
class CodexObserver {
 public:
  CodexObserver(CodexRollout rollout, std::shared_ptr<const InteractiveLaunchContext> context,
                std::shared_ptr<std::atomic<bool>> stop)
      : rollout_(std::move(rollout)), context_(std::move(context)), stop_(std::move(stop)) {}

  // The stop flag is checked after reading and delivering, so a stop that comes during the pause
  // still gets one more pass, and lines written until then can still count.
  void run() {
    for (;;) {
      if (done_) return;
      // Discovery ends with the first match, so sessions started later are not opened.
      if (!matched_ && !discover()) return;
      std::vector<InteractiveObservation> found;
      if (auto read = read_sessions(found); !read) return report(read.error());
      prune();
      for (InteractiveObservation& observation : found) {
        if (auto delivered = deliver_interactive_observation(*context_, std::move(observation)); !delivered)
          return report(storage_error_text(delivered.error()));
      }
      if (stop_->load()) {
        // With done_ set, the closing observation has already been delivered and must not be
        // followed by a failure.
        if (!done_)
          (void)wait_native_command_observation(context_->target,
                                                native_command::Failed{std::string(kStoppedEarly)});
        return;
      }
      for (int pause = 0; pause < kPausesPerPass && !stop_->load(); ++pause)
        std::this_thread::sleep_for(kPause);
    }
  }

 private:
  // False once the failure report ended the observation.
  bool discover() {
    const auto candidates = project_view::recent_codex_rollouts(*registry_, rollout_.home,
                                                                unix_ms(rollout_.launched_at), rollout_.seen);
    for (const project_view::CodexRolloutHead& candidate : candidates) {
      if (rollout_.seen.contains(candidate.id)) continue;
      // Too many open candidates end the whole observation with a failure instead of leaving some
      // sessions unwatched.
      if (followed_.size() >= kFollowedRolloutLimit) {
        report(std::string(kTooMany));
        return false;
      }
      os::UniqueFd file(::open(candidate.path.c_str(), O_RDONLY | O_CLOEXEC));
      // The ID is not added to the seen set yet, so a file that cannot be opened now is tried
      // again in the next pass.
      if (!file.valid()) continue;
      rollout_.seen.insert(candidate.id);
      followed_.push_back(FollowedRollout{
          RolloutRecords(candidate.id, rollout_.working_folder, rollout_.prompt), std::move(file), 0, {}});
    }
    return true;
  }

  // Reads each followed session once; a bound session's error is the observation's failure.
  expected<void, std::string> read_sessions(std::vector<InteractiveObservation>& found) {
    for (FollowedRollout& session : followed_) {
      // Also skips the remaining candidates within the pass in which one of them has just bound.
      if (matched_ && session.records.session_id() != *matched_) continue;
      if (session.records.closed()) continue;
      std::vector<InteractiveObservation> own;
      auto read = read_session(session, own);
      if (!read) {
        if (!session.records.bound()) {
          // Before binding, an unreadable session is merely no candidate any more. It is only
          // noted here, since erasing it would upset the running loop; prune removes it.
          closed_by_error_.insert(session.records.session_id());
          continue;
        }
        found.clear();
        return read;
      }
      // Binding can happen in this very read, and if the file already holds the whole turn,
      // matched_ and done_ are set together.
      if (session.records.bound()) {
        matched_ = session.records.session_id();
        done_ = session.records.closed();
        found.insert(found.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
      }
    }
    return {};
  }

  // Takes at most kRolloutReadSize bytes per pass; a longer backlog is worked off in later passes.
  expected<void, std::string> read_session(FollowedRollout& session,
                                           std::vector<InteractiveObservation>& own) {
    struct stat info {};
    if (::fstat(session.file.get(), &info) != 0) return fail(std::string(std::strerror(errno)));
    // A file shorter than what was already read has been cut, so the saved position no longer
    // marks a line boundary that can be relied on.
    if (static_cast<std::uint64_t>(info.st_size) < session.position) return fail(std::string(kTruncated));
    std::string chunk(kRolloutReadSize, '\0');
    const ssize_t got =
        ::pread(session.file.get(), chunk.data(), chunk.size(), static_cast<off_t>(session.position));
    if (got < 0 && errno != EPIPE) return fail(std::string(std::strerror(errno)));
    if (got > 0) {
      session.position += static_cast<std::uint64_t>(got);
      session.pending.append(chunk.data(), static_cast<std::size_t>(got));
    }
    if (session.pending.size() > kRolloutPendingLimit) return fail(std::string(kRecordTooLong));
    // Codex may be in the middle of writing a line. From {"a":1}, a line feed and {"b only the
    // first line is handled; {"b waits in pending for its rest.
    const std::size_t last = session.pending.rfind('\n');
    if (last == std::string::npos) return {};
    const std::string complete = session.pending.substr(0, last + 1);
    session.pending.erase(0, last + 1);
    std::string_view lines(complete);
    // Lines after the one that closes the session are dropped, so nothing follows the final
    // observation.
    while (!lines.empty() && !session.records.closed()) {
      const std::size_t end = lines.find('\n');
      const std::string_view line = lines.substr(0, end);
      // The text ends with a line feed, so the search above always finds one and end + 1 stays
      // within it.
      lines.remove_prefix(end + 1);
      if (line.empty()) continue;
      if (auto handled = session.records.handle_line(line, own); !handled) return handled;
    }
    return {};
  }

  // Removing an entry closes its file. Its ID stays in the seen set, so discover does not open the
  // session again.
  void prune() {
    std::erase_if(followed_, [&](const FollowedRollout& session) {
      const std::string& id = session.records.session_id();
      if (closed_by_error_.contains(id)) return true;
      if (!matched_) return session.records.closed();
      return session.records.closed() || id != *matched_;
    });
    closed_by_error_.clear();
  }

  void report(const std::string& error) {
    const std::string reason = std::string(kUnavailable) + excerpt_output(error, 1'024);
    (void)wait_native_command_observation(
        context_->target, native_command::Failed{excerpt_output(reason, kObservationTextLimit)});
  }

  CodexRollout rollout_;
  std::shared_ptr<const InteractiveLaunchContext> context_;
  std::shared_ptr<std::atomic<bool>> stop_;
  // Kept across passes so that each pass rescans only the folders that changed.
  std::unique_ptr<project_view::CodexRolloutRegistry> registry_ =
      std::make_unique<project_view::CodexRolloutRegistry>();
  std::vector<FollowedRollout> followed_;
  std::set<std::string> closed_by_error_;
  // The ID of the session that bound; none while candidates are still being compared.
  std::optional<std::string> matched_;
  // Set when the bound session closes; run returns at the start of its next pass.
  bool done_ = false;
};

// The environment given to the agent goes before this process's own, because the agent will look
// there for its files. An empty HOME is passed over.
std::optional<std::filesystem::path> codex_home(const agent_launch::LaunchCommand& command) {
  if (const auto set = command.env.find("CODEX_HOME"); set != command.env.end())
    return std::filesystem::path(set->second);
  if (const char* variable = std::getenv("CODEX_HOME")) return std::filesystem::path(variable);
  if (const char* profile = std::getenv("HOME"); profile && *profile)
    return std::filesystem::path(profile) / ".codex";
  return std::nullopt;
}

}  // namespace

// A session that never bound closes silently, as it has nothing to do with the task; a bound one
// ends its turn as failed.
void RolloutRecords::close(std::string_view reason, std::vector<InteractiveObservation>& found) {
  closed_ = true;
  if (bound_) found.emplace_back(observation::TurnFailed{std::string(reason)});
}

// Codex may write one message in both forms; once bound, only the form that bound counts.
void RolloutRecords::handle_user_input(const project_view::CodexUserInput& input,
                                       std::vector<InteractiveObservation>& found) {
  if (bound_) {
    // A message in the bound form is new input from the user and makes the result uncertain; one
    // in the other form is taken as the second copy and ignored.
    if (input.form == *bound_form_) close(kUserAddedInput, found);
  } else if (input.text == prompt_ && turn_) {
    bound_ = true;
    bound_form_ = input.form;
    found.emplace_back(observation::SessionBound{session_id_});
    found.emplace_back(observation::TurnStarted{});
  } else {
    // A first message that differs from the prompt, or comes before a turn with an ID, rules the
    // session out. No observation is made, since nothing was bound.
    closed_ = true;
  }
}

// Fails only for a line that is not JSON. Unknown records and events are ignored, and a foreign or
// disturbed session is closed through the state, not through the result.
expected<void, std::string> RolloutRecords::handle_line(std::string_view line,
                                                        std::vector<InteractiveObservation>& found) {
  // With exceptions turned off the parser returns a discarded value for bad input instead of
  // throwing.
  const Json record = Json::parse(line, nullptr, false);
  if (record.is_discarded()) return fail(std::string("Codex rollout line is not one JSON value"));
  const std::optional<std::string> type = text_member(record, "type");
  static const Json kNone;
  const Json* payload_member = optional_member(record, "payload");
  const Json& payload = payload_member ? *payload_member : kNone;
  // The first line decides: it must be a session_meta with the expected ID, an interactive source
  // and the run's folder. Anything else closes the session silently.
  if (!identified_) {
    identified_ = type == "session_meta" && text_member(payload, "id") == session_id_ &&
                  interactive_source(text_member(payload, "source")) &&
                  same_folder(text_member(payload, "cwd"), working_folder_);
    if (!identified_) closed_ = true;
    return {};
  }
  if (type == "session_meta") {
    close(kIdentityChanged, found);
    return {};
  }
  if (type != "event_msg") return {};
  const std::optional<std::string> event = text_member(payload, "type");
  if (!event) return {};
  const std::optional<std::string> turn_id = text_member(payload, "turn_id");
  if (*event == "task_started" || *event == "turn_started") {
    // Until the prompt appears the latest turn start wins, so the session binds to the turn that
    // the prompt belongs to. Afterwards a repeated start with the same ID is harmless and a
    // different one means a new round.
    if (!bound_)
      turn_ = turn_of(payload);
    else if (turn_of(payload) != turn_)
      close(kNewRound, found);
  } else if (const auto input = project_view::codex_user_input(payload)) {
    // Comes before the check for an unbound session, because user input is what binds it.
    handle_user_input(*input, found);
  } else if (!bound_) {
    return {};
  } else if (*event == "turn_aborted") {
    // An abort without a turn ID is taken to mean the bound turn; one that names another turn is
    // ignored.
    if (!turn_id || turn_id == turn_) close(kTurnAborted, found);
  } else if (*event == "task_complete" || *event == "turn_complete") {
    // Only the bound turn's end counts: with turn_ "t1", a completion for "t2" is passed over.
    const bool current = turn_id ? turn_id == turn_ : !turn_;
    if (!current) return {};
    const std::optional<std::string> message = text_member(payload, "last_agent_message");
    if (message && !is_blank(*message)) {
      // Set directly, because close would add a failure next to the result.
      closed_ = true;
      found.emplace_back(observation::TurnResult{excerpt_output(*message, 24'576), false});
    } else {
      close(kNoResultText, found);
    }
  } else if (*event == "error") {
    close(kTurnError, found);
  } else if (*event == "thread_rolled_back") {
    close(kRolledBack, found);
  }
  return {};
}

expected<CodexRollout, std::string> prepare_codex_rollout(const agent_launch::LaunchCommand& command,
                                                          std::string_view prompt) {
  std::optional<std::filesystem::path> home = codex_home(command);
  if (!home) return fail(std::string(kCodexHomeUnavailable));
  if (!command.cwd) return fail(std::string(kCodexCwdMissing));
  // A relative home is taken from the agent's working folder, not from this process's: "state"
  // with cwd "/work" becomes "/work/state".
  if (home->is_relative()) home = std::filesystem::path(*command.cwd) / *home;
  // Sessions that exist before the launch are marked as seen, so an older one with the same prompt
  // and folder cannot bind.
  std::set<std::string> seen = project_view::list_codex_rollouts(*home);
  auto folder = canonicalize(*command.cwd);
  if (!folder) return fail(std::move(folder.error().message));
  return CodexRollout{std::move(*home), std::move(*folder), std::string(prompt),
                      std::chrono::system_clock::now(), std::move(seen)};
}

expected<ObserverHandle, std::string> start_codex_rollout_observer(
    CodexRollout rollout, std::shared_ptr<const InteractiveLaunchContext> context) {
  auto stop = std::make_shared<std::atomic<bool>>(false);
  try {
    // The observer gets a copy of the shared pointer and the handle takes the original, so both
    // use the same flag. If no thread can be started, the exception becomes the failure text.
    std::thread thread([observer = CodexObserver(std::move(rollout), std::move(context), stop)]() mutable {
      ::pthread_setname_np(::pthread_self(), "orchestrator-co");
      observer.run();
    });
    return ObserverHandle(std::move(stop), std::move(thread));
  } catch (const std::system_error& error) {
    return fail(std::string(error.what()));
  }
}

}  // namespace velbrin::manager
