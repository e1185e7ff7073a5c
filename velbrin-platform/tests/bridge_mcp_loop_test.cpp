// The host MCP loop against a real client executor in the same process: an MCP client on pipes,
// commands and file operations allowed and refused by policy. The relay between host and
// executor is replaced by direct calls through both ledgers.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "agent_bridge_mcp/serve_bridge_mcp.h"
#include "client_executor/capability_builders.h"
#include "client_executor/command_run.h"

namespace velbrin::agent_bridge_mcp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

const relay::ShareId kExecutorId{{7}};
// Longer than any wait of these tests: only a stop ends it in time.
const std::vector<std::string> kLongCommand = {"sh", "-c", "echo $$ > command.pid; exec sleep 60"};
// A loop that answers nothing within this has hung.
constexpr int kAnswerWatchdogMs = 30000;
// Nothing happens for this long: a loop that polled would have woken several times.
constexpr auto kIdleSpell = 100ms;

// Host room and executor ledger joined directly; the executor binds at once or when the test says.
// Calls run on the loop's call threads, so the room is shared under a lock; a read can be held
// until the test lets it go, and every call's start and end are written down.
class LocalEngine final : public HostBridgeEngine {
 public:
  enum class Binds { at_once, when_told };
  LocalEngine(client_executor::ClientExecutor executor, Binds binds)
      : may_bind_(binds == Binds::at_once), executor_(std::move(executor)) {}
  // The executor the loop waits for binds now.
  void bind_now() {
    std::lock_guard lock(mutex_);
    may_bind_ = true;
    changed_.notify_all();
  }
  // The executor, bound before any loop serves it.
  BridgeBinding bound() {
    std::lock_guard lock(mutex_);
    room_.bind(executor_.capabilities(), kExecutorId);
    return BridgeBinding{executor_.capabilities()};
  }
  // How often a loop began waiting for the executor.
  int executor_waits() const { return executor_waits_; }

  std::optional<expected<BridgeBinding, std::string>> await_executor() override {
    ++executor_waits_;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return may_bind_ || wait_given_up_; });
    if (!may_bind_) return std::nullopt;
    room_.bind(executor_.capabilities(), kExecutorId);
    return BridgeBinding{executor_.capabilities()};
  }
  void give_up_executor_wait() override {
    std::lock_guard lock(mutex_);
    wait_given_up_ = true;
    changed_.notify_all();
  }

  // The next read waits in the engine until release_read().
  void hold_next_read() {
    std::lock_guard lock(mutex_);
    hold_next_read_ = true;
  }
  bool wait_until_read_held() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(kAnswerWatchdogMs), [&] { return read_held_; });
  }
  void release_read() {
    std::lock_guard lock(mutex_);
    read_released_ = true;
    changed_.notify_all();
  }
  // "+id" when a call began, "-id" when it ended, by request id.
  std::vector<std::string> journal() {
    std::lock_guard lock(mutex_);
    return journal_;
  }

  expected<relay::ExecuteCallResult, std::string> run_bridge_request(
      const BridgeBinding&, const relay::BridgeExecuteCommand& request) override {
    if (auto admitted = locked([&] { return room_.admit_execute(request); }); !admitted)
      return fail(std::string(relay::agent_bridge_room_error_text(admitted.error())));
    note("+" + request.request_id);
    {
      std::lock_guard lock(cancel_mutex_);
      running_request_ = request.request_id;
      stop_ = cancelled_request_ == request.request_id;
    }
    auto events = client_executor::run_bridge_command(executor_, request, 5min, &stop_);
    {
      std::lock_guard lock(cancel_mutex_);
      running_request_.clear();
    }
    std::vector<relay::BridgeCommandEvent> list;
    if (events) {
      list = *events;
    } else {
      list.push_back(
          client_executor::make_failure_event(request, client_executor::error_kind(events.error()),
                                              client_executor::failed_event_message(events.error())));
    }
    note("-" + request.request_id);
    for (const auto& event : list) {
      auto taken = locked([&] { return room_.take_event(event, kExecutorId); });
      if (!taken) return fail(std::string(relay::agent_bridge_room_error_text(taken.error())));
      if (*taken) return **taken;
    }
    return fail(std::string("no final event"));
  }

  expected<relay::BridgeOperationEvent, std::string> send_capability_call(
      const BridgeBinding&, const relay::BridgeOperationRequest& request) override {
    if (auto admitted = locked([&] { return room_.admit(request); }); !admitted)
      return fail(std::string(relay::agent_bridge_room_error_text(admitted.error())));
    note("+" + request.request_id);
    (void)locked([&] {
      return room_.take_report(
          {request.request_id, request.run_id, request.operation, relay::BridgeEventStarted{}}, kExecutorId);
    });
    if (request.operation == relay::BridgeOperation::ReadFile) wait_if_held();
    auto done = executor_.run_file_request(request);
    note("-" + request.request_id);
    relay::BridgeOperationEvent event =
        done ? *done
             : relay::BridgeOperationEvent{
                   request.request_id, request.run_id, request.operation,
                   relay::BridgeEventFailed{client_executor::error_kind(done.error()),
                                            client_executor::failed_event_message(done.error())}};
    auto taken = locked([&] { return room_.take_report(event, kExecutorId); });
    if (!taken) return fail(std::string(relay::agent_bridge_room_error_text(taken.error())));
    return **taken;
  }

  void cancel_call(const std::string& request_id) override {
    std::lock_guard lock(cancel_mutex_);
    cancelled_request_ = request_id;
    if (running_request_ == request_id) stop_ = true;
  }

  // The bound executor leaves the room now.
  void leave_now() {
    std::lock_guard lock(mutex_);
    left_ = true;
    changed_.notify_all();
  }
  std::optional<std::string> await_executor_loss() override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return left_ || watch_given_up_ || closed_; });
    if (left_) return "Client Executor disconnected";
    if (closed_) return "Agent Bridge Host closed the room";
    return std::nullopt;
  }
  void give_up_loss_watch() override {
    std::lock_guard lock(mutex_);
    watch_given_up_ = true;
    changed_.notify_all();
  }
  bool forget_executor() override {
    std::lock_guard lock(mutex_);
    left_ = watch_given_up_ = may_bind_ = false;
    return !closed_;
  }
  // Every call in flight ends: a running command stops, a held read goes.
  expected<void, std::string> close_room() override {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      changed_.notify_all();
    }
    stop_ = true;
    release_read();
    return {};
  }

  bool closed_ = false;

 private:
  template <class Step>
  auto locked(Step step) -> decltype(step()) {
    std::lock_guard lock(mutex_);
    return step();
  }
  void note(std::string entry) {
    std::lock_guard lock(mutex_);
    journal_.push_back(std::move(entry));
  }
  void wait_if_held() {
    std::unique_lock lock(mutex_);
    if (!hold_next_read_) return;
    hold_next_read_ = false;
    read_held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return read_released_; });
  }

  std::mutex mutex_;  // guards the room, the binding, the hold and the journal
  std::condition_variable changed_;
  bool may_bind_ = false;
  bool wait_given_up_ = false;
  bool left_ = false;
  bool watch_given_up_ = false;
  std::atomic<int> executor_waits_ = 0;
  bool hold_next_read_ = false;
  bool read_held_ = false;
  bool read_released_ = false;
  std::vector<std::string> journal_;
  client_executor::ClientExecutor executor_;
  relay::BridgeHostRoom room_;
  std::mutex cancel_mutex_;
  std::string running_request_;
  std::string cancelled_request_;
  std::atomic<bool> stop_ = false;
};

class BridgeMcpLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("velbrin-mcp-loop-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    std::ofstream(root_ / "notes.txt") << "bridge notes";
    int in[2], out[2], diagnostics[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(diagnostics), 0);
    to_loop_ = in[1];
    loop_input_ = in[0];
    from_loop_ = out[0];
    loop_output_ = out[1];
    from_diagnostics_ = diagnostics[0];
    loop_diagnostics_ = diagnostics[1];
  }
  void TearDown() override {
    if (engine_) engine_->release_read();  // a test that failed while a read was held
    if (loop_.joinable()) finish();        // a test that stopped early
    ::close(from_loop_);
    ::close(loop_output_);
    ::close(from_diagnostics_);
    ::close(loop_diagnostics_);
    fs::remove_all(root_);
  }

  client_executor::ClientExecutor executor() {
    using Op = executor_rules::CapabilityOperation;
    auto target = client_executor::local_workspace_capability(root_);
    target->capability.operations = {relay::BridgeOperation::Execute, relay::BridgeOperation::ReadFile,
                                     relay::BridgeOperation::WriteFile};
    auto built =
        client_executor::build_client_executor({*target},
                                               {1,
                                                {{"workspace", {"echo", "approved"}, "", 5000},
                                                 {"workspace", {"sleep", "2"}, "", 5000},
                                                 {"workspace", kLongCommand, "", 120000}}},
                                               {1,
                                                {{"workspace", Op::ReadFile, "notes.txt", 100, false, 5000},
                                                 {"workspace", Op::WriteFile, "out.txt", 100, false, 5000}}});
    EXPECT_TRUE(built);
    return std::move(*built);
  }

  void send(const json& message) {
    std::string line = message.dump() + "\n";
    ASSERT_EQ(::write(to_loop_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  // The next line from `fd`; a test that waits past the watchdog fails instead of hanging.
  static std::string line_from(int fd) {
    std::string line;
    for (;;) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, kAnswerWatchdogMs) != 1) {
        ADD_FAILURE() << "no line from the loop";
        return "{}";
      }
      char c;
      if (::read(fd, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }
  json receive() { return json::parse(line_from(from_loop_)); }
  // The loop has taken the executor's binding: it says so on its diagnostics stream.
  void wait_for_binding() {
    EXPECT_EQ(line_from(from_diagnostics_), "[agent-bridge-mcp] Client Executor connected");
  }

  static json request(int id, const char* method, json params = json::object()) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
  }

  static json tool_call(int id, const char* name, json arguments) {
    return request(id, "tools/call", {{"name", name}, {"arguments", arguments}});
  }
  static json execute(int id, const std::vector<std::string>& argv, int timeout_ms = 1000) {
    return tool_call(id, "agent_bridge_execute",
                     {{"capability_id", "workspace"}, {"argv", argv}, {"timeout_ms", timeout_ms}});
  }
  static json read_notes(int id) {
    return tool_call(id, "agent_bridge_read_file",
                     {{"capability_id", "workspace"},
                      {"path_relative", "notes.txt"},
                      {"max_bytes", 6},
                      {"timeout_ms", 1000}});
  }
  static json write_file(int id, const char* path) {
    return tool_call(id, "agent_bridge_write_file",
                     {{"capability_id", "workspace"},
                      {"path_relative", path},
                      {"content_base64", "aGk="},
                      {"overwrite", false},
                      {"timeout_ms", 1000}});
  }
  static json cancel(int id) {
    return {{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", id}}}};
  }
  static constexpr const char* kApproved = "exit code: 0\nstdout:\napproved\r\n\nstderr:\n";

  // Serves the loop's pipes on its own thread until finish(); the loop waits for the executor
  // unless it is given the binding.
  void start(HostBridgeEngine& engine, std::optional<BridgeBinding> binding = std::nullopt) {
    writer_ = std::make_unique<McpWriter>(loop_output_);
    loop_ = std::thread([this, &engine, binding = std::move(binding)] {
      result_ = serve_bridge_mcp(engine, binding, "r1",
                                 {loop_input_, writer_.get(), loop_diagnostics_, false, &waits_ended_});
    });
  }
  void close_input() {
    if (to_loop_ >= 0) ::close(to_loop_);
    to_loop_ = -1;
  }
  // Ends the client's input; the loop must end cleanly with it.
  void finish() {
    close_input();
    loop_.join();
    ::close(loop_input_);
    EXPECT_TRUE(result_) << result_.error();
  }
  void initialize() {
    send(request(1, "initialize"));
    EXPECT_EQ(receive()["id"], 1);
    send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
  }
  // A loop started with its executor bound, serving an initialized client.
  LocalEngine& serve_bound() {
    engine_ = std::make_unique<LocalEngine>(executor(), LocalEngine::Binds::when_told);
    start(*engine_, engine_->bound());
    initialize();
    return *engine_;
  }
  // The process id the long command wrote once it started.
  pid_t long_command_pid() {
    const fs::path file = root_ / "command.pid";
    pid_t pid = 0;
    for (int i = 0; i < kAnswerWatchdogMs / 20 && pid <= 0; ++i) {
      std::ifstream(file) >> pid;
      if (pid <= 0) std::this_thread::sleep_for(20ms);
    }
    EXPECT_GT(pid, 0) << "the command never started";
    return pid;
  }

  fs::path root_;
  std::unique_ptr<LocalEngine> engine_;  // outlives the loop that uses it
  int to_loop_ = -1, loop_input_ = -1, from_loop_ = -1, loop_output_ = -1;
  int from_diagnostics_ = -1, loop_diagnostics_ = -1;
  std::atomic<std::uint64_t> waits_ended_ = 0;
  std::unique_ptr<McpWriter> writer_;
  std::thread loop_;
  expected<void, std::string> result_;
};

TEST_F(BridgeMcpLoop, ToolCallBeforeAnExecutorBindsIsRefused) {
  LocalEngine engine(executor(), LocalEngine::Binds::when_told);
  start(engine);

  // Before an executor binds, a tool call is refused by the loop itself.
  send(execute(1, {"echo", "approved"}));
  EXPECT_EQ(receive()["error"]["code"], -32003);
  finish();
  EXPECT_FALSE(engine.closed_);
}

// Nothing precedes the initialize exchange: a binding is announced only to an initialized client,
// and a response the client sends is not answered.
TEST_F(BridgeMcpLoop, NothingIsSentBeforeInitializeAndResponsesAreNotAnswered) {
  LocalEngine engine(executor(), LocalEngine::Binds::when_told);
  start(engine);

  send({{"jsonrpc", "2.0"}, {"id", 40}, {"result", json::object()}});
  send({{"jsonrpc", "2.0"}, {"id", 41}, {"error", {{"code", -32601}, {"message", "Method not found"}}}});
  send(request(1, "initialize"));
  EXPECT_EQ(receive()["id"], 1) << "the initialize answer comes first";
  send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
  // Answered in turn: the loop has taken the notification before the executor binds.
  send(request(3, "ping"));
  EXPECT_EQ(receive()["id"], 3);
  engine.bind_now();
  EXPECT_EQ(receive(), json({{"jsonrpc", "2.0"}, {"method", "notifications/tools/list_changed"}}));
  send({{"jsonrpc", "2.0"}, {"id", 42}, {"result", json::object()}});
  send(request(2, "tools/list"));
  EXPECT_EQ(receive()["result"]["tools"].size(), 3u);

  finish();
}

// An executor bound before the client initializes is not announced: the client lists the tools.
TEST_F(BridgeMcpLoop, AnExecutorBoundBeforeInitializeIsNotAnnounced) {
  LocalEngine engine(executor(), LocalEngine::Binds::at_once);
  start(engine);
  wait_for_binding();
  initialize();
  send(request(2, "ping"));
  EXPECT_EQ(receive()["id"], 2);
  finish();
}

// The executor is waited for once, across every message, and its binding alone wakes the loop:
// nothing else arrives before the client is told of the tools, and nothing wakes the loop while
// it waits.
TEST_F(BridgeMcpLoop, TheExecutorsBindingAloneWakesTheWaitingLoop) {
  LocalEngine engine(executor(), LocalEngine::Binds::when_told);
  start(engine);
  initialize();
  for (int id : {2, 3, 4}) {
    send(request(id, "ping"));
    EXPECT_EQ(receive()["id"], id);
  }
  const std::uint64_t asleep = waits_ended_;
  std::this_thread::sleep_for(kIdleSpell);
  EXPECT_EQ(waits_ended_, asleep) << "the waiting loop woke with nothing to do";
  engine.bind_now();
  EXPECT_EQ(receive(), json({{"jsonrpc", "2.0"}, {"method", "notifications/tools/list_changed"}}));
  wait_for_binding();
  EXPECT_EQ(waits_ended_, asleep + 1) << "one wake-up for the binding";
  EXPECT_EQ(engine.executor_waits(), 1) << "the executor wait was started again";
  finish();
}

// An executor that leaves while nothing runs is noticed at once: the client is told the tools
// changed, its calls are refused with the reason, and once an executor binds again they run.
TEST_F(BridgeMcpLoop, AnExecutorThatLeavesIsNoticedAndCallsAreRefusedUntilOneIsBack) {
  LocalEngine& engine = serve_bound();
  send(read_notes(2));
  EXPECT_EQ(receive()["result"]["isError"], false);
  engine.leave_now();
  EXPECT_EQ(receive(), json({{"jsonrpc", "2.0"}, {"method", "notifications/tools/list_changed"}}));
  EXPECT_EQ(line_from(from_diagnostics_), "[agent-bridge-mcp] Client Executor disconnected");
  send(read_notes(3));
  const json refused = receive();
  EXPECT_EQ(refused["error"]["code"], -32003) << refused;
  EXPECT_EQ(refused["error"]["message"],
            "Client Executor disconnected; tool calls fail until a Client connects again");
  engine.bind_now();
  EXPECT_EQ(receive(), json({{"jsonrpc", "2.0"}, {"method", "notifications/tools/list_changed"}}));
  wait_for_binding();
  send(read_notes(4));
  EXPECT_EQ(receive()["result"]["isError"], false) << "a call runs again once an executor is back";
  finish();
}

TEST_F(BridgeMcpLoop, BoundExecutorRunsApprovedCallsOnly) {
  LocalEngine engine(executor(), LocalEngine::Binds::at_once);
  start(engine);
  wait_for_binding();

  send(request(1, "initialize"));
  EXPECT_EQ(receive()["result"]["serverInfo"]["name"], "velbrin-agent-bridge");
  send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
  send(request(2, "tools/list"));
  EXPECT_EQ(receive()["result"]["tools"].size(), 3u);

  send(execute(3, {"echo", "approved"}));
  auto echoed = receive()["result"];
  EXPECT_EQ(echoed["isError"], false);
  EXPECT_EQ(echoed["content"][0]["text"], kApproved);

  send(execute(4, {"touch", "made"}));
  auto refused = receive()["result"];
  EXPECT_EQ(refused["isError"], true);
  EXPECT_EQ(refused["content"][0]["text"],
            "execution failed (CapabilityDenied): Client command is not approved by policy");
  EXPECT_FALSE(fs::exists(root_ / "made"));

  send(read_notes(5));
  auto read = receive()["result"];
  EXPECT_EQ(read["structuredContent"]["content_base64"], "YnJpZGdl");  // "bridge"
  EXPECT_EQ(read["structuredContent"]["eof"], false);

  send(write_file(6, "elsewhere.txt"));
  auto denied = receive()["result"];
  EXPECT_EQ(
      denied["content"][0]["text"],
      "capability execution failed (CapabilityDenied): Client file operation is not approved by policy");
  EXPECT_FALSE(fs::exists(root_ / "elsewhere.txt"));

  send(write_file(7, "out.txt"));
  EXPECT_EQ(receive()["result"]["structuredContent"]["bytes_written"], 2);
  std::ifstream written(root_ / "out.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "hi");

  finish();
  EXPECT_TRUE(engine.closed_);
}

// The loop goes on serving while a call runs.
TEST_F(BridgeMcpLoop, PingsAreServedWhileACallRuns) {
  serve_bound();
  send(execute(3, {"sleep", "2"}, 5000));
  send(request(4, "ping"));
  EXPECT_EQ(receive(), json({{"id", 4}, {"jsonrpc", "2.0"}, {"result", json::object()}}))
      << "the ping waits for no call";
  EXPECT_EQ(receive()["id"], 3);
  finish();
}

// A cancelled command ends at once with its process group, and its call is never answered: the
// next call is answered long before the command would have ended.
TEST_F(BridgeMcpLoop, ACancelledCommandStopsAtOnceAndFreesTheBridge) {
  serve_bound();
  send(execute(3, kLongCommand, 120000));
  const pid_t pid = long_command_pid();
  ASSERT_GT(pid, 0);
  send(cancel(3));
  send(execute(4, {"echo", "approved"}));
  json answer = receive();
  EXPECT_EQ(answer["id"], 4) << "nothing answered the cancelled call: " << answer;
  EXPECT_EQ(answer["result"]["content"][0]["text"], kApproved) << answer;
  errno = 0;
  EXPECT_NE(::kill(-pid, 0), 0) << "the command's process group still runs";
  EXPECT_EQ(errno, ESRCH);
  finish();
}

// Agents send several calls in one turn: each is accepted and answered. The two reads run side by
// side and each is answered as it ends, in either order; the write and the command follow, in the
// order they came.
TEST_F(BridgeMcpLoop, CallsSentTogetherAreAllAnsweredWithChangesInOrder) {
  serve_bound();
  send(read_notes(5));
  send(read_notes(6));
  send(write_file(7, "out.txt"));
  send(execute(8, {"echo", "approved"}));
  std::set<int> reads;
  for (int i = 0; i < 2; ++i) {
    json answer = receive();
    reads.insert(answer["id"].is_number_integer() ? answer["id"].get<int>() : -1);
    EXPECT_EQ(answer["result"]["structuredContent"]["content_base64"], "YnJpZGdl") << answer;
  }
  EXPECT_EQ(reads, std::set<int>({5, 6}));
  const json written = receive();
  EXPECT_EQ(written["id"], 7) << written;
  EXPECT_EQ(written["result"]["structuredContent"]["bytes_written"], 2) << written;
  const json echoed = receive();
  EXPECT_EQ(echoed["id"], 8) << echoed;
  EXPECT_EQ(echoed["result"]["isError"], false) << echoed;
  finish();
}

// A call the client cancels while it waits for the one before is never sent to the executor.
TEST_F(BridgeMcpLoop, ACallCancelledWhileItWaitsIsNeverCarriedOut) {
  serve_bound();
  send(execute(3, {"sleep", "2"}, 5000));
  send(write_file(4, "out.txt"));
  send(cancel(4));
  send(request(5, "ping"));
  EXPECT_EQ(receive()["id"], 5) << "served while the first call runs";
  EXPECT_EQ(receive()["id"], 3);
  send(read_notes(6));
  EXPECT_EQ(receive()["id"], 6) << "nothing answered the cancelled call";
  EXPECT_FALSE(fs::exists(root_ / "out.txt"));
  finish();
}

// Reads run side by side: a read sent while an earlier one is held in the engine is answered
// first, each by its own id.
TEST_F(BridgeMcpLoop, AReadIsAnsweredWhileAnEarlierReadIsHeld) {
  LocalEngine& engine = serve_bound();
  engine.hold_next_read();
  send(read_notes(5));
  ASSERT_TRUE(engine.wait_until_read_held());
  send(read_notes(6));
  json second = receive();
  EXPECT_EQ(second["id"], 6) << second;
  EXPECT_EQ(second["result"]["structuredContent"]["content_base64"], "YnJpZGdl") << second;
  engine.release_read();
  json first = receive();
  EXPECT_EQ(first["id"], 5) << first;
  EXPECT_EQ(first["result"]["structuredContent"]["content_base64"], "YnJpZGdl") << first;
  finish();
}

// A call that finishes is answered at once, woken by nothing but its own end: no message follows
// it, and the loop sleeps while the call runs.
TEST_F(BridgeMcpLoop, AFinishedCallAloneWakesTheLoopToAnswerIt) {
  LocalEngine& engine = serve_bound();
  engine.hold_next_read();
  send(read_notes(5));
  ASSERT_TRUE(engine.wait_until_read_held());
  const std::uint64_t asleep = waits_ended_;
  std::this_thread::sleep_for(kIdleSpell);
  EXPECT_EQ(waits_ended_, asleep) << "the loop woke while the call ran";
  engine.release_read();
  json answer = receive();
  EXPECT_EQ(answer["id"], 5) << answer;
  EXPECT_EQ(answer["result"]["structuredContent"]["content_base64"], "YnJpZGdl") << answer;
  EXPECT_EQ(waits_ended_, asleep + 1) << "one wake-up for the finished call";
  finish();
}

// A write waits for the reads before it, and a read after it waits for the write: what changes
// files keeps its place in the order the calls came.
TEST_F(BridgeMcpLoop, AWriteWaitsForTheReadsBeforeItAndTheReadsAfterItWaitForIt) {
  LocalEngine& engine = serve_bound();
  engine.hold_next_read();
  send(read_notes(5));
  ASSERT_TRUE(engine.wait_until_read_held());
  send(read_notes(6));
  EXPECT_EQ(receive()["id"], 6) << "a read beside the held one";
  send(write_file(7, "out.txt"));
  send(read_notes(8));
  send(request(9, "ping"));
  EXPECT_EQ(receive()["id"], 9) << "the write and the read after it wait";
  EXPECT_FALSE(fs::exists(root_ / "out.txt"));
  engine.release_read();
  for (int id : {5, 7, 8}) {
    json answer = receive();
    EXPECT_EQ(answer["id"], id) << answer;
    EXPECT_EQ(answer["result"]["isError"], false) << answer;
  }
  EXPECT_EQ(engine.journal(), std::vector<std::string>({"+r1:n:5", "+r1:n:6", "-r1:n:6", "-r1:n:5", "+r1:n:7",
                                                        "-r1:n:7", "+r1:n:8", "-r1:n:8"}));
  finish();
}

// A client that leaves while its command runs is waited for by nobody: the command is stopped
// with its process group, and the loop ends.
TEST_F(BridgeMcpLoop, AClientThatLeavesStopsItsRunningCommand) {
  serve_bound();
  send(execute(3, kLongCommand, 120000));
  const pid_t pid = long_command_pid();
  ASSERT_GT(pid, 0);
  close_input();
  bool gone = false;
  for (int i = 0; i < kAnswerWatchdogMs / 20 && !gone; ++i) {
    gone = ::kill(-pid, 0) != 0 && errno == ESRCH;
    if (!gone) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(gone) << "the command's process group still runs";
  finish();
}

}  // namespace
}  // namespace velbrin::agent_bridge_mcp
