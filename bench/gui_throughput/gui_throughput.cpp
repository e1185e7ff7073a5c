// Output throughput of Velbrin, on its portable renderer ("velbrin") and on its native surface
// ("velbrin-native"), beside the Linux terminals that are installed.
//
//   gui_throughput [--megabytes N] [--rounds R] [--load L] [--terminals a,b,...]
//   gui_throughput --in-process [--megabytes N]
//
// Each terminal shows `cat` of N MiB (default 16) of source text in a 120x40 window on one private
// X server; the child times its own `cat` (from its start to its end, so the time the terminal
// takes to read it all). The terminals take turns for R rounds (default 3) and the best round of
// each is printed beside Velbrin's; L busy processes load the machine meanwhile (0: none).
// --in-process measures a pane inside this process beside the headless session instead.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "../gui_support/terminal_rig.h"
#include "../gui_support/terminal_rounds.h"
#include "gui_throughput_modes.h"
#include "testing/process_usage.h"

namespace {

using namespace std::chrono_literals;
using velbrin::bench::TerminalKind;
using velbrin::bench::TerminalRun;
using velbrin::testing_support::process_usage;

struct CatCost {
  double megabytes_per_second = 0;
  double cpu_ms_per_mebibyte = 0;  // the terminal's threads and the X server
};

// The project's own sources, over and over, up to `bytes`.
bool write_source_text(const std::filesystem::path& file, std::uint64_t bytes) {
  std::vector<std::filesystem::path> sources;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(VELBRIN_SOURCE_DIR "/velbrin-core/src")) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
      sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  if (sources.empty()) return false;
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; i = (i + 1) % sources.size()) {
    std::ifstream in(sources[i], std::ios::binary);
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  text.resize(bytes);
  std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  return true;
}

std::optional<long long> nanoseconds_in(const std::filesystem::path& file) {
  std::ifstream in(file);
  long long value = 0;
  if (!(in >> value)) return std::nullopt;
  return value;
}

// One terminal's turn: what its cat cost, or a line saying what went wrong.
std::variant<CatCost, std::string> measure_cat(const TerminalKind& kind, const std::string& server,
                                               pid_t server_pid, const std::filesystem::path& folder,
                                               const std::filesystem::path& text, std::uint64_t bytes) {
  TerminalRun run(kind, server, folder,
                  fmt::format("touch ready\n"
                              "while [ ! -e go ]; do sleep 0.02; done\n"
                              "date +%s%N > start\n"
                              "cat '{}'\n"
                              "date +%s%N > end.new; mv end.new end\n"
                              "exec sleep 600\n",
                              text.string()));
  if (std::optional<std::string> failed = run.start()) return *failed;
  std::this_thread::sleep_for(500ms);  // start-up drawing is over
  const double cpu_before = process_usage(run.pid()).cpu_seconds + process_usage(server_pid).cpu_seconds;
  std::ofstream(folder / "go") << "";
  if (!velbrin::bench::wait_for([&] { return std::filesystem::exists(folder / "end"); }, 5min))
    return std::string("cat did not finish within 5 minutes");
  const double cpu_after = process_usage(run.pid()).cpu_seconds + process_usage(server_pid).cpu_seconds;
  const std::optional<long long> start = nanoseconds_in(folder / "start");
  const std::optional<long long> end = nanoseconds_in(folder / "end");
  if (!start || !end || *end <= *start) return std::string("the child's times are unreadable");
  return CatCost{static_cast<double>(bytes) / 1e6 / (static_cast<double>(*end - *start) / 1e9),
                 1000.0 * (cpu_after - cpu_before) / static_cast<double>(bytes >> 20)};
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--in-process") == 0) return gui_throughput_in_process(argc, argv);
  }
  const velbrin::bench::RigOptions options = velbrin::bench::rig_options(argc, argv);
  const auto bytes =
      static_cast<std::uint64_t>(std::max(1L, velbrin::bench::option_value(argc, argv, "--megabytes", 16)))
      << 20;
  velbrin::bench::TerminalRounds rounds(options);
  if (!rounds.started()) return 1;
  const std::filesystem::path text = rounds.scratch() / "source.txt";
  if (!write_source_text(text, bytes)) {
    fmt::print(stderr, "no source text to show\n");
    return 1;
  }
  std::map<std::string, std::vector<double>> rates;
  std::map<std::string, std::vector<double>> cpu;
  rounds.run([&](const TerminalKind& kind, const std::filesystem::path& folder, int round) {
    auto result = measure_cat(kind, rounds.server(), rounds.server_pid(), folder, text, bytes);
    if (auto* failed = std::get_if<std::string>(&result))
      return std::optional<std::string>(std::move(*failed));
    const CatCost& cost = std::get<CatCost>(result);
    rates[kind.name].push_back(cost.megabytes_per_second);
    cpu[kind.name].push_back(cost.cpu_ms_per_mebibyte);
    fmt::print("{} round {}: {:.1f} MB/s, {:.1f} ms CPU a MiB\n", kind.name, round + 1,
               cost.megabytes_per_second, cost.cpu_ms_per_mebibyte);
    return std::optional<std::string>();
  });
  const auto best = [&](const std::string& name) {
    const std::vector<double>& all = rates[name];
    return all.empty() ? 0.0 : *std::max_element(all.begin(), all.end());
  };
  fmt::print("cat of {} MiB of source text, {}x{}, {} busy processes (best of {}):\n", bytes >> 20,
             velbrin::bench::kColumns, velbrin::bench::kRows, options.load, options.rounds);
  for (const TerminalKind& kind : rounds.kinds()) {
    if (rates[kind.name].empty()) continue;
    fmt::print("  {:<20} {:7.1f} MB/s  velbrin/{} {}  {:7.1f} ms CPU a MiB (median)\n", kind.name,
               best(kind.name), kind.name, velbrin::bench::ratio_text(best("velbrin"), best(kind.name)),
               velbrin::bench::percentile(cpu[kind.name], 0.5));
  }
  return 0;
}
