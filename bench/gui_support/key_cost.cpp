#include "key_cost.h"

#include <chrono>
#include <optional>
#include <thread>

#include "testing/process_usage.h"

namespace velbrin::bench {
namespace {

using namespace std::chrono_literals;
using testing_support::process_usage;

// Until start-up work (fonts, first frames) is over.
constexpr auto kSettle = 2s;
// After the last key arrived: its echo reaches the screen.
constexpr auto kDrawAllowance = 300ms;

}  // namespace

std::variant<KeyCost, std::string> measure_key_cost(const TerminalKind& kind, const std::string& server,
                                                    pid_t server_pid, const std::filesystem::path& folder,
                                                    int keys, int rate) {
  // `tee` echoes every read at once, as cat does, and records what arrived.
  TerminalRun run(
      kind, server, folder,
      "stty raw -echo\nprintf '\\033[2 q\\033[H\\033[2JREADY\\r\\n'\ntouch ready\nexec tee received\n");
  if (std::optional<std::string> failed = run.start()) return *failed;
  std::this_thread::sleep_for(kSettle);
  const double terminal_before = process_usage(run.pid()).cpu_seconds;
  const double server_before = process_usage(server_pid).cpu_seconds;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < keys; ++i) {
    std::this_thread::sleep_until(start + i * std::chrono::microseconds(1'000'000 / rate));
    run.tap(typed_key(i));
  }
  const std::filesystem::path received = folder / "received";
  const auto all_arrived = [&] {
    std::error_code missing;
    const auto size = std::filesystem::file_size(received, missing);
    return !missing && size >= static_cast<std::uintmax_t>(keys);
  };
  if (!wait_for(all_arrived, 10s)) return std::string("not every key reached the program");
  std::this_thread::sleep_for(kDrawAllowance);
  const double terminal_after = process_usage(run.pid()).cpu_seconds;
  const double server_after = process_usage(server_pid).cpu_seconds;
  return KeyCost{1000.0 * (terminal_after - terminal_before) / keys,
                 1000.0 * (server_after - server_before) / keys};
}

}  // namespace velbrin::bench
