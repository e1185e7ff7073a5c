#include "native_session/claude_hooks.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <thread>

#include "base/utf8.h"
#include "ledger/ledger_text.h"
#include "manager_json/json_codec.h"
#include "manager_storage/storage_paths.h"
#include "native_session/hook_payload.h"
#include "os/file_write.h"
#include "session_host/host_token.h"
#include "session_host/loopback_socket.h"
#include "textutil/utf32.h"

namespace velbrin::manager {

namespace {

using manager_json::json_string_literal;

// Also about the longest an idle thread takes to notice the stop flag.
constexpr auto kIdlePause = std::chrono::milliseconds(20);
constexpr auto kRequestTime = std::chrono::seconds(2);
// The longest single wait in recv, so that a stop is noticed long before the 2 s of a request are
// over.
constexpr auto kReadSlice = std::chrono::milliseconds(100);
// Bounds the send to a peer that does not read, since the same thread has to serve the next call.
constexpr auto kReplyTime = std::chrono::milliseconds(100);
constexpr std::string_view kRequestLine = "POST /hook HTTP/1.1";
constexpr std::string_view kObservationFailed = "interactive task observation failed: ";

std::string errno_text() { return session_host::system_error_text(errno); }

// Splits the wait for the kernel: 100 ms becomes 0 s and 100000 us. A wait of zero would mean no
// time limit at all, so callers pass a positive one.
void set_socket_time(int fd, int option, std::chrono::microseconds wait) {
  const timeval limit{.tv_sec = static_cast<time_t>(wait.count() / 1'000'000),
                      .tv_usec = static_cast<suseconds_t>(wait.count() % 1'000'000)};
  ::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit);
}

// Fills the whole buffer or fails. The deadline is one fixed moment shared by all reads of a
// request, so a peer that sends a byte now and then cannot stretch it.
expected<void, std::string> read_exact_before_deadline(int fd, char* buffer, std::size_t length,
                                                       std::chrono::steady_clock::time_point deadline,
                                                       const std::atomic<bool>& stop) {
  std::size_t filled = 0;
  while (filled < length) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero() || stop.load())
      return fail(std::string("hook request deadline"));
    // Rounded up, because a rest below 1 ms would otherwise become 0 and switch the limit off.
    // With 1.2 ms left the wait is 2 ms, with 900 ms left it is 100 ms.
    const auto wait =
        std::min(std::chrono::ceil<std::chrono::milliseconds>(left), std::chrono::milliseconds(kReadSlice));
    set_socket_time(fd, SO_RCVTIMEO, wait);
    const ssize_t got = ::recv(fd, buffer + filled, length - filled, 0);
    // The length asked for is never 0 here, so 0 means that the peer closed before sending
    // everything.
    if (got == 0) return fail(std::string("partial hook request"));
    if (got < 0) {
      // The slice ran out or a signal came; the loop head checks the deadline and the stop flag
      // again.
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return fail(errno_text());
    }
    filled += static_cast<std::size_t>(got);
  }
  return {};
}

// An optional "+" and decimal digits only, without overflow.
std::optional<std::uint64_t> content_length(std::string_view value) {
  // from_chars takes no plus sign, so one is removed here: "+12" gives 12, while "++12" and a lone
  // "+" give none.
  if (value.starts_with('+')) value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The end check refuses trailing characters such as "12a"; a number too large for 64 bits comes
  // back as an error.
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return number;
}

// The body's length, once the header block has passed every check.
expected<std::uint64_t, std::string> checked_headers(std::string_view block, std::string_view authorization) {
  if (!is_valid_utf8(block)) return fail(std::string("hook headers are not UTF-8"));
  const std::string_view rejected = "hook request rejected";
  std::optional<std::uint64_t> length;
  bool authorized = false;
  bool first = true;
  while (!block.empty()) {
    const std::size_t end = block.find("\r\n");
    const std::string_view line = block.substr(0, end);
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
    if (first) {
      // The whole line must match, so another method, path or HTTP version is refused.
      if (line != kRequestLine) return fail(std::string(rejected));
      first = false;
      continue;
    }
    // The blank line that closes the header block arrives here as an empty line.
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return fail(std::string("invalid header"));
    if (colon == 0) continue;
    const std::string name = textutil::ascii_lower(line.substr(0, colon));
    const std::string_view value = trim_white_space(line.substr(colon + 1));
    // The body is read by its Content-Length alone, so a request with a transfer encoding is
    // refused rather than misread. Origin is a header that browsers add to their requests.
    if (name == "origin" || name == "transfer-encoding") return fail(std::string(rejected));
    if (name == "authorization") {
      // A second authorization header is refused even when it repeats the right value.
      if (authorized || !session_host::tokens_equal(value, authorization)) return fail(std::string(rejected));
      authorized = true;
    } else if (name == "content-length") {
      if (length) return fail(std::string("duplicate content length"));
      length = content_length(value);
      if (!length) return fail(std::string("invalid content length"));
    }
  }
  if (!authorized) return fail(std::string(rejected));
  // Lengths from 1 to 65536 pass; the caller allocates the body by this number.
  if (!length || *length == 0 || *length > kHookBodyLimit)
    return fail(std::string("hook body missing or oversized"));
  return *length;
}

// The body is "{}" in both cases, which is why the length is fixed at 2. A failed send is dropped,
// and MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE.
void reply(int fd, bool accepted) {
  set_socket_time(fd, SO_SNDTIMEO, kReplyTime);
  const std::string answer =
      std::string("HTTP/1.1 ") + (accepted ? "200 OK" : "400 Bad Request") +
      "\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
  (void)::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
}

// Everything the thread owns. It is moved in whole, so the listening socket closes when the loop
// returns; the stop flag alone is shared with the ObserverHandle.
struct HookListener {
  ClaudeHooks hooks;
  std::shared_ptr<const InteractiveLaunchContext> context;
  std::string prompt;
  std::shared_ptr<std::atomic<bool>> stop;
  HookTurn turn;
};

// The payload comes from the run's own agent session in the run's project folder.
bool payload_belongs_to_run(const HookPayload& payload, const InteractiveLaunchContext& context) {
  if (payload.agent_id) return false;
  if (!context.run.session.native_session_id || payload.session_id != *context.run.session.native_session_id)
    return false;
  // Links are resolved first, so a folder reported through a link still matches. A folder that
  // cannot be resolved counts as foreign.
  auto folder = canonicalize(payload.cwd);
  return folder && same_path(*folder, context.project->identity.canonical_at_claim);
}

// Stops at the first observation that cannot be delivered: the turn is marked finished, the
// failure is recorded for the run's target and the remaining observations are dropped.
void deliver(HookListener& listener, std::vector<InteractiveObservation> observations) {
  for (InteractiveObservation& observation : observations) {
    auto delivered = deliver_interactive_observation(*listener.context, std::move(observation));
    if (!delivered) {
      listener.turn.finished = true;
      record_observation_text(listener.context->target,
                              std::string(kObservationFailed) + storage_error_text(delivered.error()));
      return;
    }
  }
}

// The result says whether the call was accepted, not whether delivery worked: deliver records its
// own failures, and the agent still gets 200.
bool serve(HookListener& listener, int connection) {
  auto body = read_hook_request(connection, listener.hooks.authorization,
                                std::chrono::steady_clock::now() + kRequestTime, *listener.stop);
  if (!body) return false;
  auto payload = read_hook_payload(*body);
  if (!payload || !payload_belongs_to_run(*payload, *listener.context)) return false;
  deliver(listener, hook_observations(listener.turn, *payload, listener.prompt));
  return true;
}

void run_hook_listener(HookListener listener) {
  while (!listener.stop->load()) {
    // On Linux the accepted socket does not inherit the listener's non-blocking mode, so recv
    // really waits and the time limits set on the connection take effect.
    os::UniqueFd connection(::accept4(listener.hooks.listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.valid()) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        std::this_thread::sleep_for(kIdlePause);
        continue;
      }
      return;
    }
    // serve runs before the answer is sent, so the agent waits until its observations have been
    // delivered.
    reply(connection.get(), serve(listener, connection.get()));
  }
}

// The port stays 0, which lets the system choose a free one; local_port reads it back afterwards.
expected<os::UniqueFd, std::string> bind_loopback_listener() {
  os::UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listener.valid()) return fail(errno_text());
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.get(), SOMAXCONN) != 0)
    return fail(errno_text());
  return listener;
}

expected<std::uint16_t, std::string> local_port(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return fail(errno_text());
  return ntohs(address.sin_port);
}

}  // namespace

expected<std::string, std::string> hook_settings_document(std::string_view authorization,
                                                          std::uint16_t port) {
  if (!is_valid_utf8(authorization)) return fail(std::string(kHookAuthorizationNotUtf8));
  const std::string handler = R"({"hooks":[{"headers":{"Authorization":)" +
                              json_string_literal(authorization) + R"(},"timeout":5,"type":"http","url":)" +
                              json_string_literal("http://127.0.0.1:" + std::to_string(port) + "/hook") +
                              "}]}";
  return R"({"hooks":{"PreToolUse":[)" + handler + R"(],"Stop":[)" + handler + R"(],"StopFailure":[)" +
         handler + R"(],"UserPromptSubmit":[)" + handler + "]}}";
}

// The command's arguments change only in the last step, so every failure leaves them as they were,
// and the bound socket closes with its UniqueFd.
expected<ClaudeHooks, std::string> prepare_claude_hooks(const InteractiveLaunchContext& context,
                                                        agent_launch::LaunchCommand& command) {
  const std::optional<std::string>& session = context.run.session.native_session_id;
  if (!session) return fail(std::string(kHookSessionMissing));
  auto listener = bind_loopback_listener();
  if (!listener) return fail(std::move(listener.error()));
  auto token = session_host::draw_host_token();
  if (!token) return fail(std::move(token.error()));
  ClaudeHooks hooks{"Bearer " + *token, std::move(*listener)};
  auto file = create_receipt_file(context.inbox, kHookSettingsFile);
  if (!file) return fail(storage_error_text(file.error()));
  // The socket is already bound at this point, so the port written into the settings is the one
  // the listener holds.
  auto port = local_port(hooks.listener.get());
  if (!port) return fail(std::move(port.error()));
  auto document = hook_settings_document(hooks.authorization, *port);
  if (!document) return fail(std::move(document.error()));
  if (auto written = os::write_all_file(file->get(), *document); !written)
    return fail(std::move(written.error().message));
  const std::filesystem::path settings = context.inbox.directory / kHookSettingsFile;
  command.args.insert(command.args.end(), {"--session-id", *session, "--settings",
                                           utf8_lossy(strip_verbatim_prefix(settings.native()).native())});
  return hooks;
}

expected<std::string, std::string> read_hook_request(int connection, std::string_view authorization,
                                                     std::chrono::steady_clock::time_point deadline,
                                                     const std::atomic<bool>& stop) {
  std::string block;
  // Read byte by byte so that nothing of the body is taken along with the headers; the next read
  // then starts exactly at the body. A block of 8192 bytes passes only if it already ends with the
  // blank line.
  while (!block.ends_with("\r\n\r\n")) {
    if (block.size() >= kHookHeaderLimit) return fail(std::string("hook headers too large"));
    char byte = 0;
    if (auto read = read_exact_before_deadline(connection, &byte, 1, deadline, stop); !read)
      return fail(std::move(read.error()));
    block.push_back(byte);
  }
  auto length = checked_headers(block, authorization);
  if (!length) return fail(std::move(length.error()));
  std::string body(*length, '\0');
  if (auto read = read_exact_before_deadline(connection, body.data(), body.size(), deadline, stop); !read)
    return fail(std::move(read.error()));
  return body;
}

expected<ObserverHandle, std::string> start_claude_hook_listener(
    ClaudeHooks hooks, std::shared_ptr<const InteractiveLaunchContext> context, std::string prompt) {
  // One flag with two owners: the handle sets it and the thread reads it, so it lives until both
  // are gone.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  HookListener listener{std::move(hooks), std::move(context), std::move(prompt), stop, {}};
  try {
    std::thread thread([listener = std::move(listener)]() mutable {
      ::pthread_setname_np(::pthread_self(), "orchestrator-in");
      run_hook_listener(std::move(listener));
    });
    return ObserverHandle(std::move(stop), std::move(thread));
  } catch (const std::system_error& error) {
    return fail(std::string(error.what()));
  }
}

}  // namespace velbrin::manager
